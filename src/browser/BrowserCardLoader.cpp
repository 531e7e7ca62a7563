/*
 * Serves card requests from a queue on one worker thread and collects the answers for the caller
 * to pick up. The mutex guards the queue, the answers and the two flags, and is released while a
 * file is read, so callers don't wait for the disk.
 */
#include "browser/BrowserCardLoader.h"

#include "browser/LevelBrowserModel.h"
#include "core/Log.h"
#include "levels/LevelFileStore.h"

namespace cakeants {

namespace fs = std::filesystem;

// The thread is the last member declared, so the mutex and queue exist before Run uses them.
BrowserCardLoader::BrowserCardLoader(int w, int h) : previewW(w), previewH(h), worker([this] { Run(); }) {}

BrowserCardLoader::~BrowserCardLoader() {
  {
    std::lock_guard lock(mutex);
    stop = true;
    waiting.clear();
  }
  wake.notify_all();
  // Waits for a card being read; those still queued were dropped above.
  worker.join();
}

void BrowserCardLoader::Request(std::vector<CardRequest> wanted) {
  {
    std::lock_guard lock(mutex);
    waiting.assign(std::make_move_iterator(wanted.begin()), std::make_move_iterator(wanted.end()));
  }
  wake.notify_one();
}

std::vector<CardAnswer> BrowserCardLoader::TakeAnswers() {
  std::lock_guard lock(mutex);
  return std::exchange(answers, {});
}

void BrowserCardLoader::WaitIdle() {
  std::unique_lock lock(mutex);
  // The queue alone isn't enough: a card being read has already left it.
  idle.wait(lock, [this] { return waiting.empty() && !busy; });
}

std::optional<LevelDef> BrowserCardLoader::ReadLevel(const fs::path& file) {
  std::error_code ec;
  if (file.empty() || !fs::is_regular_file(file, ec)) return std::nullopt;
  std::string error;
  std::optional<LevelDef> level = LevelFileStore::LoadFromPath(file, &error);
  if (!level) Log::Error(error);
  return level;
}

BrowserCardData BrowserCardLoader::Read(const fs::path& file, int w, int h) {
  BrowserCardData data;
  data.level = ReadLevel(file);
  if (!data.level) return data;
  data.info = CardInfoText(*data.level);
  data.preview = RenderPreview(*data.level, w, h);
  return data;
}

void BrowserCardLoader::Run() {
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return stop || !waiting.empty(); });
    if (stop) return;
    CardRequest request = std::move(waiting.front());
    waiting.pop_front();
    busy = true;
    lock.unlock();

    CardAnswer answer;
    answer.name = request.name;
    std::error_code ec;
    // The time is taken before the read, so a file changed meanwhile differs at the next check and
    // is read again.
    if (!request.file.empty()) answer.time = fs::last_write_time(request.file, ec);
    const bool known = !request.file.empty() && !ec;
    if (!(known && request.shownTime && *request.shownTime == answer.time))
      answer.data = std::make_shared<const BrowserCardData>(Read(request.file, previewW, previewH));

    lock.lock();
    answers.push_back(std::move(answer));
    busy = false;
    if (waiting.empty()) idle.notify_all();
  }
}

}  // namespace cakeants
