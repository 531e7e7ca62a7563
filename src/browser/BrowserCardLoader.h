// Reads the level browser's cards (level, info line, preview) on a worker
// thread, so the screen never reads a level file while it draws or scrolls.
// LevelBrowserManager asks for the cards near the screen, nearest first, and
// collects the answers once a frame; each answer carries its file's
// modification time, so a card already read is made again only when its file
// changed.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "levels/LevelPreview.h"
#include "model/LevelDef.h"

namespace cakeants {

// What a card shows of its file.
struct BrowserCardData {
  std::optional<LevelDef> level;  // none when the file cannot be read
  std::string info;               // "" without a level
  std::optional<PreviewImage> preview;
};

struct CardRequest {
  std::string name;
  std::filesystem::path file;  // empty: the name cannot be a file of the folder
  // The time of the copy already shown; none: not read yet.
  std::optional<std::filesystem::file_time_type> shownTime;
};

struct CardAnswer {
  std::string name;
  std::filesystem::file_time_type time{};
  std::shared_ptr<const BrowserCardData> data;  // null: unchanged since shownTime
};

class BrowserCardLoader {
 public:
  // previewW x previewH: the size of the previews made.
  BrowserCardLoader(int previewW, int previewH);
  ~BrowserCardLoader();
  BrowserCardLoader(const BrowserCardLoader&) = delete;
  BrowserCardLoader& operator=(const BrowserCardLoader&) = delete;

  // Replaces the requests still waiting (the card being read finishes).
  void Request(std::vector<CardRequest> wanted);
  // The answers made since the last call, in the order they were made.
  std::vector<CardAnswer> TakeAnswers();
  // Blocks until every request is answered.
  void WaitIdle();

  // The level of one file, on the calling thread; none (the reason logged)
  // when it is missing, not a regular file or not a level.
  static std::optional<LevelDef> ReadLevel(const std::filesystem::path& file);
  // The card of one file, on the calling thread.
  static BrowserCardData Read(const std::filesystem::path& file, int previewW, int previewH);

 private:
  void Run();

  const int previewW;
  const int previewH;
  std::mutex mutex;
  std::condition_variable wake;  // a request came, or stop
  std::condition_variable idle;  // the queue ran empty
  std::deque<CardRequest> waiting;
  std::vector<CardAnswer> answers;
  bool busy = false;
  bool stop = false;
  std::thread worker;
};

}  // namespace cakeants
