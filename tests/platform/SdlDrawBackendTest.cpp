/*
 * Draws through the SDL backend into a surface in memory and checks the result by reading pixels,
 * counting draw calls or comparing with SDL's own output. The backend gathers triangles into
 * batches, so pixels and counts are valid only after a flush; PixelAt does that itself. The
 * fixture builds SDL, surface, renderer, data folder and backend in this order and takes the
 * drawing objects down in reverse. Several tests run both through the renderer and with
 * SetSoftwareTarget, which lets the backend write straight into the surface, and expect the same
 * picture from both. Reference is the yardstick: it hands the same vertices directly to SDL.
 */
#include "platform/SdlDrawBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/Log.h"
#include "platform/SdlScreenCapture.h"
#include "support/ScratchDir.h"

namespace cakeants {
namespace {

namespace fs = std::filesystem;

// Many tests write positions as plain numbers for this size, such as 100, 50 for the centre, so a
// change here means changing those too.
constexpr int W = 200;
constexpr int H = 100;

// A headless software renderer on an RGBA surface, with a data folder that
// holds one texture (solid red, 4 x 4).
class DrawFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before SDL_Init, which picks the video driver; the dummy driver needs no
    // display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();

    fs::create_directories(dataDir / "Textures");
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
    // LoadTexture("red") finds this file by its name without folder or extension.
    ASSERT_EQ(IMG_SavePNG(red, (dataDir / "Textures" / "red.png").c_str()), 0);
    SDL_FreeSurface(red);

    // Registered before the backend is built, so messages from its construction are recorded too.
    listener = Log::AddListener([this](LogLevel level, std::string_view m) {
      if (level != LogLevel::Info) messages.emplace_back(m);
    });
    Log::SetStderrEnabled(false);
    draw = std::make_unique<SdlDrawBackend>(renderer, dataDir.string());
  }
  void TearDown() override {
    // The backend works on the renderer, so it goes first, and the renderer goes before the
    // surface it draws into.
    draw.reset();
    Log::SetStderrEnabled(true);
    Log::RemoveListener(listener);
    // TearDown also runs when an assertion has stopped SetUp half way, so either pointer may still
    // be null.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    SDL_Quit();
  }

  // Goes to the renderer directly, past the backend. Call it with no batch open, or the gathered
  // triangles would be drawn over the cleared surface later.
  void Clear() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }
  // Two triangles that share the diagonal from a to d. Passing u0 = 1 and u1 = 0 mirrors the
  // texture, and a negative width gives the corners from right to left; both are used below to
  // reach other drawing paths.
  static std::vector<Vertex> Quad(float x, float y, float w, float h, Color c, float u0 = 0, float u1 = 1) {
    const VertexColor p = PackColor(c);
    const Vertex a{x, y, p, u0, 0}, b{x + w, y, p, u1, 0}, d{x + w, y + h, p, u1, 1}, e{x, y + h, p, u0, 1};
    return {a, b, d, a, d, e};
  }
  // Flushes first, since drawing may still be waiting in a batch. RGBA32 means the bytes r, g, b,
  // a in memory on any machine, so px can be indexed directly.
  SDL_Color PixelAt(int x, int y) {
    draw->Flush();
    Uint8 px[4] = {};
    const SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGBA32, px, 4);
    return SDL_Color{px[0], px[1], px[2], px[3]};
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  test::ScratchDir scratch{"cakeants_draw"};
  // Refers into scratch, which therefore has to be declared before it.
  const fs::path& dataDir = scratch.Path();
  std::unique_ptr<SdlDrawBackend> draw;
  std::vector<std::string> messages;
  Log::ListenerId listener = 0;
};

TEST_F(DrawFixture, ConsecutiveTrianglesWithTheSameTextureAreOneDrawCall) {
  const TextureId red = draw->LoadTexture("red");
  ASSERT_NE(red, 0);
  const std::vector<Vertex> quad = Quad(0, 0, 10, 10, WHITE);
  struct Case {
    const char* name;
    std::function<void()> ops;
    int drawCalls;
  };
  const Case cases[] = {
      {"three untextured calls",
       [&] {
         for (int i = 0; i < 3; ++i) draw->DrawTriangles(quad);
       },
       1},
      {"texture change splits",
       [&] {
         // Counts as 3: one untextured call, the two red ones together, and one untextured again.
         // The first and last are not joined, as that would change the order of drawing.
         draw->DrawTriangles(quad);
         draw->DrawTriangles(quad, red);
         draw->DrawTriangles(quad, red);
         draw->DrawTriangles(quad);
       },
       3},
      {"text ends the batch",
       [&] {
         // The text has to lie between the two quads, so it adds a draw call of its own and splits
         // them: 1 + 1 + 1.
         draw->DrawTriangles(quad);
         draw->DrawText("x", 50, 50, TextStyle{});
         draw->DrawTriangles(quad);
       },
       3},
      {"clip change ends the batch",
       [&] {
         draw->DrawTriangles(quad);
         draw->SetClipRect({0, 0, 50, 50});
         draw->DrawTriangles(quad);
         draw->ClearClipRect();
       },
       2},
      {"an incomplete triangle draws nothing", [&] { draw->DrawTriangles(std::span(quad).first(2)); }, 0},
  };
  for (const Case& c : cases) {
    // Starts the count anew, so the cases do not add up.
    draw->BeginFrame();
    c.ops();
    // A batch is counted when it is drawn; without the flush the last one would be missing.
    draw->Flush();
    EXPECT_EQ(draw->FrameStats().drawCalls, c.drawCalls) << c.name;
  }
}

TEST_F(DrawFixture, TrianglesBlendAndTexturesAreModulatedByVertexColour) {
  Clear();
  draw->DrawTriangles(Quad(0, 0, W, H, {1, 0, 0, 1}));
  // Half transparent blue over full red leaves about 255 * 0.5 = 128 of each, with a tolerance of
  // 2 for rounding.
  draw->DrawTriangles(Quad(100, 0, 100, H, {0, 0, 1, 0.5f}));
  draw->DrawTriangles(Quad(0, 50, 50, 50, {1, 1, 1, 1}), draw->LoadTexture("red"));
  // The texture has red 255 and the vertex colour 0.5, so the product is about 128.
  draw->DrawTriangles(Quad(50, 50, 50, 50, {0.5f, 1, 1, 1}), draw->LoadTexture("red"));
  const SDL_Color plain = PixelAt(20, 20);
  const SDL_Color blended = PixelAt(150, 20);
  const SDL_Color textured = PixelAt(20, 70);
  const SDL_Color tinted = PixelAt(70, 70);
  EXPECT_EQ(plain.r, 255);
  EXPECT_EQ(plain.b, 0);
  EXPECT_NEAR(blended.r, 128, 2);
  EXPECT_NEAR(blended.b, 128, 2);
  EXPECT_EQ(textured.r, 255);
  EXPECT_EQ(textured.g, 0);
  EXPECT_NEAR(tinted.r, 128, 2);
}

TEST_F(DrawFixture, AWholeImageDrawsAsItsTrianglesWould) {
  // The same tinted, half transparent image over blue twice: as a whole image
  // on an upright rectangle (copied from a baked copy in the software
  // renderer) and mirrored, which only the triangles draw.
  const TextureId red = draw->LoadTexture("red");
  struct Case {
    const char* name;
    Color tint;
  };
  const Case cases[] = {{"opaque, tinted", {0.5f, 1, 1, 1}},
                        {"half transparent", {1, 1, 1, 0.5f}},
                        {"tinted and faint", {0.8f, 0.2f, 1, 0.25f}}};
  for (const Case& c : cases) {
    Clear();
    draw->DrawTriangles(Quad(0, 0, W, H, {0, 0, 1, 1}));
    for (int round = 0; round < 2; ++round) {  // the second draws from the kept copy
      draw->DrawTriangles(Quad(10, 10, 37, 29, c.tint), red);
      // The swapped u values mirror the image. As the texture is one plain red, this changes the
      // way it is drawn but not how it should look.
      draw->DrawTriangles(Quad(110, 10, 37, 29, c.tint, 1, 0), red);
    }
    const SDL_Color image = PixelAt(25, 25);
    // The same place in the second quad, which lies 100 pixels further right.
    const SDL_Color triangles = PixelAt(125, 25);
    EXPECT_NEAR(image.r, triangles.r, 2) << c.name;
    EXPECT_NEAR(image.g, triangles.g, 2) << c.name;
    EXPECT_NEAR(image.b, triangles.b, 2) << c.name;
    EXPECT_EQ(PixelAt(5, 5).b, 255) << c.name << ": nothing outside the rectangle";
  }
}

// The clip is lifted before anything is read, so this also checks that triangles gathered under a
// clip keep it: the change of clip has to draw them first.
TEST_F(DrawFixture, ClipRectLimitsDrawing) {
  Clear();
  draw->SetClipRect({0, 0, 50, 50});
  draw->DrawTriangles(Quad(0, 0, W, H, {0, 1, 0, 1}));
  draw->ClearClipRect();
  EXPECT_EQ(PixelAt(10, 10).g, 255);
  EXPECT_EQ(PixelAt(120, 80).g, 0);
}

TEST_F(DrawFixture, AMissingTextureIsZeroAndReportedOnce) {
  EXPECT_EQ(draw->LoadTexture("nope"), 0);
  // The failure is remembered, so the second request returns 0 without another message.
  EXPECT_EQ(draw->LoadTexture("nope"), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("nope"), std::string::npos);
  int w = 0, h = 0;
  EXPECT_FALSE(draw->TextureSize(0, w, h));
  const TextureId red = draw->LoadTexture("red");
  EXPECT_EQ(draw->LoadTexture("red"), red) << "loaded once";
  ASSERT_TRUE(draw->TextureSize(red, w, h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 4);
  // Drawing with a missing texture draws untextured rather than failing.
  draw->DrawTriangles(Quad(0, 0, 10, 10, WHITE), 0);
  draw->DrawTriangles(Quad(0, 0, 10, 10, WHITE), 77);
  draw->Flush();
}

TEST_F(DrawFixture, UnchangedTextsAreRasterisedOnceAndDroppedWhenUnused) {
  TextStyle style;
  style.sizePx = 24;
  // Text counts belong to one frame, so the helper wraps the drawing in BeginFrame and EndFrame
  // and returns the numbers for just that frame.
  auto frame = [&](const std::function<void()>& body) {
    draw->BeginFrame();
    body();
    draw->EndFrame();
    return draw->FrameStats();
  };
  EXPECT_EQ(frame([&] { draw->DrawText("Cake Ants", 100, 50, style); }).textsRasterised, 1);
  const auto again = frame([&] { draw->DrawText("Cake Ants", 100, 50, style); });
  EXPECT_EQ(again.textsRasterised, 0);
  EXPECT_EQ(again.textCacheHits, 1);

  TextStyle faded = style;
  // Alpha is applied when the finished text is drawn and is not part of what tells cached texts
  // apart, so a fade costs no new rasterising.
  faded.color.a = 0.3f;
  EXPECT_EQ(frame([&] { draw->DrawText("Cake Ants", 100, 50, faded); }).textsRasterised, 0)
      << "fading does not rasterise again";

  TextStyle other = style;
  other.color = {1, 0, 0, 1};
  TextStyle outlined = style;
  outlined.outlinePx = 2;
  TextStyle bigger = style;
  bigger.sizePx = 25;
  // Colour, outline, size and wording each differ from the first text in one point, and each
  // difference needs its own cache entry.
  EXPECT_EQ(frame([&] {
              draw->DrawText("Cake Ants", 100, 50, other);
              draw->DrawText("Cake Ants", 100, 50, outlined);
              draw->DrawText("Cake Ants", 100, 50, bigger);
              draw->DrawText("Cake Ant", 100, 50, style);
            }).textsRasterised,
            4);
  // The four variants and the first text; the faded one shares the entry of the first.
  EXPECT_EQ(draw->CachedTextCount(), 5u);
  // Drawing just one text for this many frames lets the four others grow old enough to be dropped,
  // while each use keeps the first one alive.
  for (int i = 0; i < SdlDrawBackend::TEXT_CACHE_FRAMES; ++i) {
    frame([&] { draw->DrawText("Cake Ants", 100, 50, style); });
  }
  EXPECT_EQ(draw->CachedTextCount(), 1u) << "only the text still drawn stays";
}

TEST_F(DrawFixture, TextIsDrawnCentredWithItsOutline) {
  Clear();
  TextStyle style;
  style.sizePx = 40;
  style.color = {1, 1, 1, 1};
  style.outlinePx = 3;
  style.outlineColor = {0, 0, 1, 1};
  int w = 0, h = 0;
  draw->MeasureText("IIII", style, w, h);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 30);
  draw->DrawText("IIII", 100, 50, style);
  // White pixels stand for the letters and blue ones for the outline; left and right count lit
  // pixels of either kind on both sides of x = 100, the position given to DrawText.
  int white = 0, blue = 0, left = 0, right = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const SDL_Color c = PixelAt(x, y);
      if (c.r > 200 && c.g > 200) ++white;
      if (c.b > 200 && c.r < 60) ++blue;
      if (c.b > 100 || c.r > 100) (x < 100 ? left : right)++;
    }
  }
  EXPECT_GT(white, 20);
  EXPECT_GT(blue, 20) << "the outline is drawn";
  // The halves may differ by a fifth of the total: with 500 lit pixels, by at most 100.
  EXPECT_NEAR(left, right, (left + right) / 5) << "centred on x";
}

TEST_F(DrawFixture, FontsResolveFromTheDataFolderThenBuiltInsThenFallBack) {
  // The expected paths are absolute, so the test needs these fonts installed on the machine.
  EXPECT_EQ(draw->FindFontFile("OpenSans"), "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf");
  EXPECT_EQ(draw->FindFontFile("LilitaOne"),
            "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf");
  fs::create_directories(dataDir / "Fonts");
  fs::copy_file("/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",
                dataDir / "Fonts" / "OpenSans.ttf");
  // The name was already resolved to a system font above, yet the new file in the data folder now
  // wins, so the first answer is not kept.
  EXPECT_EQ(draw->FindFontFile("OpenSans"), (dataDir / "Fonts" / "OpenSans.ttf").string());
  EXPECT_TRUE(draw->HasFont("OpenSansRegular"));

  EXPECT_FALSE(draw->HasFont("NoSuchFont"));
  TextStyle style;
  style.font = "NoSuchFont";
  Clear();
  draw->DrawText("Hello", 100, 50, style);
  draw->DrawText("Hello again", 100, 50, style);
  draw->Flush();
  // Two texts, one draw call each. No frame was begun, so the count runs from the start of the
  // test, and nothing else was drawn.
  EXPECT_EQ(draw->FrameStats().drawCalls, 2) << "drawn with the default font";
  ASSERT_EQ(messages.size(), 1u) << "the missing font is reported once";
  EXPECT_NE(messages[0].find("NoSuchFont"), std::string::npos);
}

TEST_F(DrawFixture, CaptureReadsTheFrameAndWritesAPng) {
  SdlScreenCapture capture(*draw);
  Clear();
  draw->DrawTriangles(Quad(0, 0, 100, H, {0, 1, 0, 1}));  // left half green, not yet flushed
  Image image;
  ASSERT_TRUE(capture.CaptureFrame(image));
  ASSERT_EQ(image.width, W);
  ASSERT_EQ(image.height, H);
  EXPECT_EQ(image.Pixel(10, 10)[1], 255) << "the open batch is flushed before reading";
  EXPECT_EQ(image.Pixel(150, 10)[1], 0);

  const fs::path png = dataDir / "shot.png";
  bool called = false;
  // The callback refers to local variables, so the request must be served before the test returns.
  // ServeRequests calls it before returning, as the check right after it relies on.
  capture.RequestCapture(png.string(), [&](bool ok, const std::string& path) {
    called = true;
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, png.string());
  });
  EXPECT_FALSE(fs::exists(png)) << "requests wait until the frame is complete";
  capture.ServeRequests();
  EXPECT_TRUE(called);
  // Reading the file back with SDL_image proves that it is a complete picture of the right size
  // and not merely that it exists.
  SDL_Surface* loaded = IMG_Load(png.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->w, W);
  EXPECT_EQ(loaded->h, H);
  SDL_FreeSurface(loaded);

  // PNG writing does not create folders: a missing one gives false and a message.
  EXPECT_FALSE(capture.SavePng(image, (dataDir / "missing-folder" / "x.png").string()));
  EXPECT_FALSE(messages.empty());
}

// A second software renderer that is handed the same vertices as they are,
// to compare the backend's own ways of drawing them with SDL's.
class Reference {
 public:
  Reference() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    // Geometry without a texture is blended by the renderer's draw blend mode, so translucent
    // vertices would simply replace the pixels without this.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }
  ~Reference() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // Position, colour and texture coordinates are read from the same array, one Vertex apart. This
  // relies on VertexColor having the four-byte layout of SDL_Color, and the list must not be empty
  // because its first element is addressed.
  void Draw(const std::vector<Vertex>& v) {
    constexpr int STRIDE = static_cast<int>(sizeof(Vertex));
    SDL_RenderGeometryRaw(renderer, nullptr, &v[0].x, STRIDE, reinterpret_cast<const SDL_Color*>(&v[0].color),
                          STRIDE, &v[0].u, STRIDE, static_cast<int>(v.size()), nullptr, 0, 0);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// Pixels that differ between two surfaces of the same size and format.
int DifferingPixels(SDL_Surface* a, SDL_Surface* b) {
  SDL_LockSurface(a);
  SDL_LockSurface(b);
  int differ = 0;
  for (int y = 0; y < a->h; ++y) {
    // The pitch is in bytes and the pointer counts four-byte pixels, hence the division: a pitch
    // of 800 moves 200 pixels on for each row.
    const auto* ra = static_cast<const Uint32*>(a->pixels) + y * a->pitch / 4;
    const auto* rb = static_cast<const Uint32*>(b->pixels) + y * b->pitch / 4;
    for (int x = 0; x < a->w; ++x) differ += ra[x] != rb[x] ? 1 : 0;
  }
  SDL_UnlockSurface(a);
  SDL_UnlockSurface(b);
  return differ;
}

// A mixed frame as the canvas builds it: opaque and translucent rectangles
// with fractional and out-of-surface edges and zero-width ones, slanted quads
// and triangle fans.
std::vector<Vertex> MixedGeometry(unsigned seed) {
  std::mt19937 rng(seed);
  // The range goes 30 beyond a surface 200 wide on either side. Heights are halved where they are
  // used, which gives y from -15 to 115 for a surface 100 high.
  std::uniform_real_distribution<float> pos(-30.0f, 230.0f);
  std::uniform_real_distribution<float> size(-3.0f, 60.0f);
  const Color palette[] = {{1, 0, 0, 1}, {0, 0.5f, 1, 1}, {0.2f, 0.9f, 0.3f, 0.6f}, {1, 1, 1, 0.25f}};
  std::vector<Vertex> v;
  for (int i = 0; i < 300; ++i) {
    const Color c = palette[rng() % 4];
    const VertexColor p = PackColor(c);
    const float x = pos(rng), y = pos(rng) / 2.0f, w = size(rng), h = size(rng) / 2.0f;
    switch (rng() % 4) {
      case 0:
      case 1: {  // rectangle, as (a, b, c) (a, c, d), some without width or height
        // Sizes start at -3, and the negative ones become 0 here. That is how the rectangles
        // without width or height come about.
        const float rw = std::max(0.0f, w), rh = std::max(0.0f, h);
        const Vertex a{x, y, p}, b{x + rw, y, p}, d{x + rw, y + rh, p}, e{x, y + rh, p};
        for (const Vertex& q : {a, b, d, a, d, e}) v.push_back(q);
        break;
      }
      case 2: {  // slanted quad
        // The right edge sits 5 lower, so the shape is no upright rectangle and has to stay
        // triangles. Width and height are not clamped here, so some quads have their corners in
        // reverse.
        const Vertex a{x, y, p}, b{x + w, y + 5, p}, d{x + w, y + h + 5, p}, e{x, y + h, p};
        for (const Vertex& q : {a, b, d, a, d, e}) v.push_back(q);
        break;
      }
      default:  // a fan of three triangles
        for (int k = 0; k < 3; ++k) {
          v.push_back({x, y, p});
          // Each step turns by 0.7 radians and starts at the edge where the last one ended, so the
          // three triangles share the corner at x, y and cover 2.1 radians.
          v.push_back({x + w * std::cos(k * 0.7f), y + w * std::sin(k * 0.7f), p});
          v.push_back({x + w * std::cos(k * 0.7f + 0.7f), y + w * std::sin(k * 0.7f + 0.7f), p});
        }
    }
  }
  return v;
}

TEST_F(DrawFixture, SoftwareDrawingGivesSdlsOwnPixels) {
  // Rectangles become fills (direct ones into the surface), opaque triangles
  // are drawn without blending: none of it may change a pixel.
  struct Case {
    const char* name;
    bool directTarget;
    PixelRect clip;
    float scale = 1.0f;  // a scaled renderer is left to SDL
  };
  const Case cases[] = {
      {"through SDL", false, {}},
      {"into the surface", true, {}},
      {"into the surface, clipped", true, {13, 7, 120, 61}},
      {"scaled renderer", true, {}, 1.5f},
  };
  for (const Case& c : cases) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      Reference ref;
      // A null target leaves the drawing to the renderer; with the surface the backend may write
      // into it directly.
      draw->SetSoftwareTarget(c.directTarget ? surface : nullptr);
      SDL_RenderSetScale(renderer, c.scale, c.scale);
      SDL_RenderSetScale(ref.renderer, c.scale, c.scale);
      Clear();
      // The default rectangle has width 0 and stands for no clip.
      const bool clipped = c.clip.w > 0;
      if (clipped) {
        draw->SetClipRect(c.clip);
        const SDL_Rect r{c.clip.x, c.clip.y, c.clip.w, c.clip.h};
        SDL_RenderSetClipRect(ref.renderer, &r);
      }
      const std::vector<Vertex> v = MixedGeometry(seed);
      draw->DrawTriangles(v);
      ref.Draw(v);
      draw->ClearClipRect();
      // The comparison reads the surface memory itself, not through PixelAt, so everything must
      // have been drawn by now.
      draw->Flush();
      // No tolerance: each pixel must match in all four channels, since a faster way of drawing is
      // allowed only if it gives the same result.
      EXPECT_EQ(DifferingPixels(surface, ref.surface), 0) << c.name << ", seed " << seed;
    }
  }
  // Back to the fixture's normal state, as the last case leaves the renderer scaled by 1.5.
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  draw->SetSoftwareTarget(nullptr);
}

TEST_F(DrawFixture, AMadeTextureAtItsOwnSizeGivesTheTrianglesPixels) {
  // A picture of many alphas over a mixed background: drawn on whole pixels
  // at its size it is copied, elsewhere or tinted it is triangles, and
  // either way the pixels are those SDL's triangles give.
  Image picture;
  picture.Resize(40, 30);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      std::uint8_t* p = picture.Pixel(x, y);
      // The largest values are 6 * 39 = 234 and 8 * 29 = 232, so both ramps fit a byte. Each
      // column and row has its own colour, and a shifted copy shows up as a difference.
      p[0] = static_cast<std::uint8_t>(6 * x);
      p[1] = static_cast<std::uint8_t>(8 * y);
      p[2] = 200;
      // A solid middle (copied without blending) in a rim of every alpha.
      const bool middle = x >= 10 && x < 30 && y >= 8 && y < 22;
      // Neighbouring pixels get very different alphas: in the top row x = 6 gives 222 and x = 7
      // gives 259 % 256 = 3.
      p[3] = middle ? 255 : static_cast<std::uint8_t>((x * 37 + y * 11) % 256);
    }
  }
  const TextureId made = draw->CreateTexture(picture);
  ASSERT_NE(made, 0);
  struct Case {
    const char* name;
    std::vector<Vertex> quad;
  };
  const Case cases[] = {
      {"own size, whole pixels", Quad(17, 9, 40, 30, WHITE)},
      {"own size, half a pixel off", Quad(17.5f, 9, 40, 30, WHITE)},
      {"stretched", Quad(70, 5, 80, 60, WHITE)},
      {"tinted", Quad(150, 40, 40, 30, {1, 0.5f, 0.5f, 0.8f})},
  };
  Reference ref;
  SDL_Texture* refTexture =
      SDL_CreateTexture(ref.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 40, 30);
  SDL_SetTextureBlendMode(refTexture, SDL_BLENDMODE_BLEND);
  // The picture's rows follow each other without gaps, 40 * 4 = 160 bytes each.
  SDL_UpdateTexture(refTexture, nullptr, picture.pixels.data(), 40 * 4);
  draw->SetSoftwareTarget(surface);
  Clear();
  const std::vector<Vertex> stripes = MixedGeometry(4);
  draw->DrawTriangles(stripes);
  ref.Draw(stripes);
  for (const Case& c : cases) {
    draw->DrawTriangles(c.quad, made);
    constexpr int STRIDE = static_cast<int>(sizeof(Vertex));
    const std::vector<Vertex>& v = c.quad;
    SDL_RenderGeometryRaw(ref.renderer, refTexture, &v[0].x, STRIDE,
                          reinterpret_cast<const SDL_Color*>(&v[0].color), STRIDE, &v[0].u, STRIDE,
                          static_cast<int>(v.size()), nullptr, 0, 0);
  }
  // Both renderers must have finished before the surfaces are read directly.
  draw->Flush();
  SDL_RenderFlush(ref.renderer);
  // Copied or drawn from a texture of the renderer's own format, the
  // blending rounds a level or two otherwise than SDL's triangles from an
  // RGBA texture; a misplaced, lost or doubled quad differs by far more.
  SDL_LockSurface(surface);
  SDL_LockSurface(ref.surface);
  // Holds the largest difference found in any single byte, alpha included, so one badly wrong
  // pixel is enough to fail and cannot be averaged away.
  int worst = 0;
  for (int y = 0; y < H; ++y) {
    const auto* a = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    const auto* b = static_cast<const Uint8*>(ref.surface->pixels) + y * ref.surface->pitch;
    // The pointers count bytes here, so a row is 4 * 200 = 800 steps and the pitch is used
    // undivided.
    for (int k = 0; k < 4 * W; ++k) worst = std::max(worst, std::abs(a[k] - b[k]));
  }
  SDL_UnlockSurface(ref.surface);
  SDL_UnlockSurface(surface);
  EXPECT_LE(worst, 4);
  SDL_DestroyTexture(refTexture);

  // Across the screen's edge the part on the screen is blended in like the
  // rest; SDL's own copy there replaces the pixels instead.
  Clear();
  // The quad reaches to 220, 110 on a surface of 200 by 100, so a part of 20 by 20 pixels stays
  // visible.
  draw->DrawTriangles(Quad(180, 80, 40, 30, WHITE), made);
  for (const SDL_Point at : {SDL_Point{181, 81}, SDL_Point{199, 99}, SDL_Point{195, 90}}) {
    // Over black the result is colour times alpha. At 181, 81 the picture pixel is 1, 1 with alpha
    // 37 + 11 = 48, so blue becomes 200 * 48 / 255 = 37; a plain copy would leave 200.
    const std::uint8_t* p = picture.Pixel(at.x - 180, at.y - 80);
    const SDL_Color got = PixelAt(at.x, at.y);
    EXPECT_NEAR(got.r, p[0] * p[3] / 255, 2) << at.x << "," << at.y;
    EXPECT_NEAR(got.g, p[1] * p[3] / 255, 2) << at.x << "," << at.y;
    EXPECT_NEAR(got.b, p[2] * p[3] / 255, 2) << at.x << "," << at.y;
  }
  draw->SetSoftwareTarget(nullptr);
}

TEST_F(DrawFixture, AFlippedRectangleCoversItsArea) {
  // Corners given right to left: SDL's own conversion drops such a
  // rectangle; its two triangles cover the area, and so does the fill.
  for (const bool direct : {false, true}) {
    draw->SetSoftwareTarget(direct ? surface : nullptr);
    Clear();
    // Starts at x = 60 and reaches back to 20, so 40 lies inside and 70 outside.
    draw->DrawTriangles(Quad(60, 10, -40, 30, {1, 0, 0, 1}));
    EXPECT_EQ(PixelAt(40, 25).r, 255) << (direct ? "into the surface" : "through SDL");
    EXPECT_EQ(PixelAt(70, 25).r, 0) << (direct ? "into the surface" : "through SDL");
  }
  draw->SetSoftwareTarget(nullptr);
}

TEST_F(DrawFixture, OpaqueRectanglesReplaceWhatLiesUnder) {
  struct Case {
    const char* name;
    bool directTarget;
  };
  for (const Case& c : {Case{"through SDL", false}, Case{"into the surface", true}}) {
    draw->SetSoftwareTarget(c.directTarget ? surface : nullptr);
    Clear();
    draw->DrawTriangles(Quad(0, 0, W, H, {0, 0, 1, 1}));
    // Alpha is taken as full: the blue beneath does not show through.
    draw->FillOpaqueRect(10.4f, 20.6f, 50.0f, 30.0f, PackColor({1, 0, 0, 0.5f}));
    // A negative size reaches the other way from the given corner.
    draw->FillOpaqueRect(150.0f, 90.0f, -20.0f, -10.0f, PackColor({0, 1, 0, 1}));
    draw->SetClipRect({0, 0, 100, 100});
    // Reaches from x = 90 to 140, but the clip ends at 100. The checks at 95 and 105 lie on either
    // side of that edge.
    draw->FillOpaqueRect(90.0f, 0.0f, 50.0f, 10.0f, PackColor({1, 1, 1, 1}));
    draw->ClearClipRect();
    const SDL_Color inside = PixelAt(30, 30);
    EXPECT_EQ(inside.r, 255) << c.name;
    EXPECT_EQ(inside.b, 0) << c.name;
    EXPECT_EQ(inside.a, 255) << c.name;
    EXPECT_EQ(PixelAt(9, 30).b, 255) << c.name << ": left of the rectangle";
    EXPECT_EQ(PixelAt(140, 85).g, 255) << c.name << ": flipped rectangle";
    EXPECT_EQ(PixelAt(125, 85).b, 255) << c.name << ": beyond the flipped rectangle";
    EXPECT_EQ(PixelAt(95, 5).g, 255) << c.name << ": inside the clip";
    EXPECT_EQ(PixelAt(105, 5).b, 255) << c.name << ": clipped away";
    // White has full blue as well, so the blue check alone could not tell it from the background;
    // green can.
    EXPECT_EQ(PixelAt(105, 5).g, 0) << c.name << ": clipped away";
  }
  draw->SetSoftwareTarget(nullptr);
}

TEST_F(DrawFixture, LongListsAreDrawnInTheOrderGiven) {
  // A long list goes to SDL from the caller's memory, short ones are
  // gathered: whichever way, later vertices lie over earlier ones.
  const TextureId red = draw->LoadTexture("red");
  Clear();
  std::vector<Vertex> longList;
  for (int i = 0; i < 20; ++i) {
    // Each quad lies one pixel further right; together the 20 make 20 * 6 = 120 vertices.
    const std::vector<Vertex> q = Quad(static_cast<float>(i), 0, 100, 50, {0, 0, 1, 1});
    longList.insert(longList.end(), q.begin(), q.end());
  }
  // Guards the point of the test: if the limit rose above 120, the list would be gathered like the
  // short ones and the direct way would go untested.
  ASSERT_GE(longList.size(), SdlDrawBackend::DIRECT_VERTICES);
  draw->DrawTriangles(Quad(0, 0, 50, 50, {0, 1, 0, 1}));  // short, gathered
  draw->DrawTriangles(longList);                          // over it
  draw->DrawTriangles(Quad(40, 0, 10, 10, WHITE), red);   // over that
  longList.assign(longList.size(), Vertex{});             // the backend kept no pointer into it
  draw->Flush();
  // Green was drawn here first and blue after it. Green showing through would mean that the long
  // list had overtaken the gathered quad.
  EXPECT_EQ(PixelAt(30, 30).b, 255);
  EXPECT_EQ(PixelAt(30, 30).g, 0);
  // The red quad came last and covers 40 to 50, so here it has to lie over the blue.
  EXPECT_EQ(PixelAt(45, 5).r, 255);
  EXPECT_EQ(PixelAt(45, 5).b, 0);
}

}  // namespace
}  // namespace cakeants
