// Textures made from images in memory, drawn by the tool UI as images.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <memory>

#include "core/DrawBackend.h"
#include "core/Image.h"
#include "core/ImmediateUi.h"
#include "core/Scene.h"
#include "support/SceneHarness.h"

namespace cakeants {
namespace {

// Builds an opaque picture split down the middle: columns below w / 2 carry only red, the others
// only blue. With width 4, columns 0 and 1 are red and 2 and 3 blue, so one colour channel is
// enough to tell which half a screenshot pixel came from.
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
  // The texture is made once and only its id is kept. Update asks for the handle again in each
  // frame, so new pixels or a release made by the test take effect in the next frame.
  void Start() override {
    ctx.ui->SetActive(true);
    texture = ctx.draw->CreateTexture(TwoColours(4, 2, 255, 255));
  }
  void Update() override {
    // Without padding and border the image starts exactly at (0, 0) and covers x from 0 to 80,
    // with the colour change at x = 40. Both pushes are undone by PopStyleVar(2) below.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(100, 60));
    ImGui::Begin("Preview", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    // A released texture has a null handle; the image is then left out and the window stays empty.
    if (void* handle = ctx.ui->ImageHandle(texture)) ImGui::Image(handle, ImVec2(80, 40));
    ImGui::End();
    ImGui::PopStyleVar(2);
  }
  TextureId texture = 0;
};

TEST(ToolUiImageTest, ATextureFromAnImageShowsAsAnImageAndFollowsItsUpdates) {
  test::SceneHarness harness({.width = 120, .height = 80, .canvasWidth = 120, .canvasHeight = 80});
  std::string error;
  ASSERT_TRUE(harness.Init(error)) << error;
  harness.Register("Image", [](AppContext& c) { return std::make_unique<ImageScene>(c); });
  ASSERT_TRUE(harness.Start("Image"));
  ImageScene* scene = harness.Active<ImageScene>();
  ASSERT_NE(scene, nullptr);
  DrawBackend& draw = *harness.Context().draw;
  ASSERT_NE(scene->texture, 0);
  int w = 0, h = 0;
  ASSERT_TRUE(draw.TextureSize(scene->texture, w, h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);

  harness.Run(2);
  Image shot = harness.Screenshot();
  ASSERT_EQ(shot.width, 120);
  // x = 10 falls in texture column 0 (10 / 80 * 4 = 0.5) and x = 70 in column 3 (3.5), both far
  // enough from the colour change that filtering cannot mix the halves.
  EXPECT_EQ(shot.Pixel(10, 20)[0], 255) << "left half red";
  EXPECT_EQ(shot.Pixel(10, 20)[2], 0);
  EXPECT_EQ(shot.Pixel(70, 20)[2], 255) << "right half blue";
  EXPECT_EQ(shot.Pixel(110, 70)[0], 0) << "nothing outside the image";

  EXPECT_FALSE(draw.UpdateTexture(scene->texture, TwoColours(8, 2, 0, 0))) << "another size";
  ASSERT_TRUE(draw.UpdateTexture(scene->texture, TwoColours(4, 2, 0, 255)));
  harness.Run(1);
  shot = harness.Screenshot();
  EXPECT_EQ(shot.Pixel(10, 20)[0], 0) << "the new pixels are shown";

  // The scene still holds the old id, so the next frame draws with a stale one.
  draw.ReleaseTexture(scene->texture);
  EXPECT_EQ(harness.Context().ui->ImageHandle(scene->texture), nullptr);
  EXPECT_FALSE(draw.TextureSize(scene->texture, w, h));
  EXPECT_FALSE(draw.UpdateTexture(scene->texture, TwoColours(4, 2, 0, 0)));
  harness.Run(1);
  shot = harness.Screenshot();
  EXPECT_EQ(shot.Pixel(70, 20)[2], 0) << "a released texture is no longer drawn";

  EXPECT_EQ(draw.CreateTexture(Image{}), 0) << "an empty image makes no texture";
  const TextureId next = draw.CreateTexture(TwoColours(2, 2, 1, 1));
  EXPECT_NE(next, 0);
  // If ids were reused, a holder of the old id would suddenly show a different picture.
  EXPECT_NE(next, scene->texture) << "a released id is not handed out again";
}

}  // namespace
}  // namespace cakeants
