// Textures made from images in memory, drawn by the tool UI as images.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <memory>

#include "core/DrawBackend.h"
#include "core/Image.h"
#include "core/ImmediateUi.h"
#include "core/Scene.h"
#include "core/ScreenCapture.h"
#include "platform/App.h"
#include "support/ScratchDir.h"
#include "support/ScreenScript.h"
#include "wiring/ProcessPlay.h"

namespace cakeants {
namespace {

// Opaque test image split at w / 2: pure red of strength leftR on the left, pure blue of strength
// rightB on the right. At width 4, columns 0 and 1 are red, 2 and 3 blue; passing 0 blacks out
// that half.
Image TwoColours(int w, int h, std::uint8_t leftR, std::uint8_t rightB) {
  Image image;
  image.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = image.Pixel(x, y);
      const bool left = x < w / 2;
      p[0] = left ? leftR : 0;
      p[1] = 0;
      p[2] = left ? 0 : rightB;
      p[3] = 255;
    }
  return image;
}

// Shows one texture as an ImGui image of 80 x 40 at the top-left corner.
struct ImageScene : Scene {
  explicit ImageScene(AppContext& c) : Scene(c) {}
  void Start() override {
    ctx.ui->SetActive(true);
    texture = ctx.draw->CreateTexture(TwoColours(4, 2, 255, 255));
  }
  void Update() override {
    // Without padding and border the image starts exactly at screen pixel (0, 0), which the fixed
    // sample points of the test rely on.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(100, 60));
    ImGui::Begin("Preview", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    // The handle is null once the texture is released; only the image is left out then, so
    // Begin/End and the two pushed style variables stay balanced.
    if (void* handle = ctx.ui->ImageHandle(texture)) ImGui::Image(handle, ImVec2(80, 40));
    ImGui::End();
    ImGui::PopStyleVar(2);
  }
  TextureId texture = 0;
};

TEST(ToolUiImageTest, ATextureFromAnImageShowsAsAnImageAndFollowsItsUpdates) {
  test::ScratchDir scratch{"cakeants_scene"};
  App app(
      test::ToolAppOptions({.persistentDir = scratch / "persistent", .seed = 1, .width = 120, .height = 80}));
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  app.Context().play = &ProcessPlayContext();
  ImageScene* scene = nullptr;
  test::RegisterKept(app, "Image", scene);
  // LoadScene only asks for the scene; Start has to run within ApplyPendingLoad, as the texture is
  // checked below before a frame is run.
  ASSERT_TRUE(app.Scenes().LoadScene("Image") && app.Scenes().ApplyPendingLoad());
  // The last drawn frame.
  auto screenshot = [&] {
    Image image;
    app.Context().capture->CaptureFrame(image);
    return image;
  };
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) app.RunFrame();
  };
  ASSERT_NE(scene, nullptr);
  DrawBackend& draw = *app.Context().draw;
  ASSERT_NE(scene->texture, 0);
  int w = 0, h = 0;
  ASSERT_TRUE(draw.TextureSize(scene->texture, w, h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);

  run(2);
  Image shot = screenshot();
  ASSERT_EQ(shot.width, 120);
  // The 80 wide image changes colour at x = 40, so x = 10 samples the red half and x = 70 the blue
  // one.
  EXPECT_EQ(shot.Pixel(10, 20)[0], 255) << "left half red";
  EXPECT_EQ(shot.Pixel(10, 20)[2], 0);
  EXPECT_EQ(shot.Pixel(70, 20)[2], 255) << "right half blue";
  EXPECT_EQ(shot.Pixel(110, 70)[0], 0) << "nothing outside the image";

  // An update must match the texture's 4 x 2 size. The accepted one changes only the left half, so
  // red falling from 255 to 0 proves the new pixels arrived.
  EXPECT_FALSE(draw.UpdateTexture(scene->texture, TwoColours(8, 2, 0, 0))) << "another size";
  ASSERT_TRUE(draw.UpdateTexture(scene->texture, TwoColours(4, 2, 0, 255)));
  run(1);
  shot = screenshot();
  EXPECT_EQ(shot.Pixel(10, 20)[0], 0) << "the new pixels are shown";

  draw.ReleaseTexture(scene->texture);
  // The scene keeps the old id and goes on asking for its handle each frame, so a stale id has to
  // give null rather than a dangling handle.
  EXPECT_EQ(app.Context().ui->ImageHandle(scene->texture), nullptr);
  EXPECT_FALSE(draw.TextureSize(scene->texture, w, h));
  EXPECT_FALSE(draw.UpdateTexture(scene->texture, TwoColours(4, 2, 0, 0)));
  run(1);
  shot = screenshot();
  EXPECT_EQ(shot.Pixel(70, 20)[2], 0) << "a released texture is no longer drawn";

  EXPECT_EQ(draw.CreateTexture(Image{}), 0) << "an empty image makes no texture";
  const TextureId next = draw.CreateTexture(TwoColours(2, 2, 1, 1));
  EXPECT_NE(next, 0);
  // Were the id reused, the scene, which still holds it, would suddenly show this other image.
  EXPECT_NE(next, scene->texture) << "a released id is not handed out again";
}

}  // namespace
}  // namespace cakeants
