/*
 * Draws the level browser anew each frame with ImGui and passes clicks on to the manager. Draw
 * works out the scale, then fills one full-screen window with the top bar, the card grid and, in
 * "Levels", the sequence panel; the batch test and the unsaved question follow as windows on top.
 * Layout is in reference units, which Canvas turns into pixels. Card, sequence and popup clicks
 * are noted while drawing and carried out afterwards, because the actions can change the data
 * being drawn. Between frames the view keeps the preview textures and the state of a dragged
 * sequence row.
 */
#include "browser/LevelBrowserView.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "browser/LevelBrowserManager.h"
#include "composer/screen/ToolFonts.h"
#include "core/AppContext.h"
#include "core/DrawBackend.h"
#include "core/Image.h"
#include "core/ImmediateUi.h"

namespace cakeants {
namespace {

constexpr Color BG{0.12f, 0.12f, 0.14f, 1};
constexpr Color TOP_BAR{0.16f, 0.16f, 0.19f, 1};
constexpr Color TAB_OFF{0.25f, 0.25f, 0.28f, 1};
constexpr Color CARD_BG{0.18f, 0.18f, 0.21f, 1};
constexpr Color PANEL_BG{0.14f, 0.14f, 0.17f, 1};
constexpr Color LABEL{0.85f, 0.85f, 0.85f, 1};
constexpr Color DIM{0.45f, 0.45f, 0.5f, 1};

ImU32 ToU32(Color c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// Each channel stops at 1, so a bright button stays a valid colour (0.95 + 0.12 gives 1); alpha is
// kept.
Color Lighter(Color c, float by) {
  return {std::min(1.0f, c.r + by), std::min(1.0f, c.g + by), std::min(1.0f, c.b + by), c.a};
}

enum class Align { Left, Centre, Right };

// Drawing in reference units: origin and scale map a unit position to pixels.
struct Canvas {
  // The draw list of the window that was current when the Canvas was made. A Canvas for a child
  // window has to be built after its BeginChild, or its drawing would neither be clipped to the
  // child nor layered with it.
  ImDrawList* list = nullptr;
  ImVec2 origin;
  float scale = 1.0f;

  // With the origin at (0, 60) and a scale of 1.5, the unit position (10, 20) becomes pixel (15,
  // 90). A scrolled list passes its moved origin, so its rows need no scroll arithmetic of their
  // own.
  ImVec2 At(float x, float y) const { return ImVec2(origin.x + x * scale, origin.y + y * scale); }
  void Rect(float x, float y, float w, float h, Color c) const {
    list->AddRectFilled(At(x, y), At(x + w, y + h), ToU32(c));
  }
  // Draws one unwrapped line, centred vertically in the box and aligned sideways by its measured
  // width. Text wider than the box is cut at the box's edges: at the right when left-aligned, at
  // both ends when centred.
  void Text(const std::string& text, float x, float y, float w, float h, float size, Color c, Align align,
            bool bold = false) const {
    const float px = size * scale;
    // The face rasterised nearest the size: small text keeps its "_" and ".".
    ImFont* font = ToolFont(px, bold);
    // When the bold request yields the same face as the regular one, the text is drawn a second
    // time one pixel to the right to thicken it.
    const bool fakeBold = bold && font == ToolFont(px, false);
    const ImVec2 extent = font->CalcTextSizeA(px, FLT_MAX, 0.0f, text.c_str());
    const ImVec2 box = At(x, y);
    float left = box.x;
    if (align == Align::Centre) left = box.x + (w * scale - extent.x) * 0.5f;
    if (align == Align::Right) left = box.x + w * scale - extent.x;
    // Whole pixels keep the glyphs from being blurred by sampling between texels.
    const ImVec2 pos(std::floor(left), std::floor(box.y + (h * scale - extent.y) * 0.5f));
    const ImVec4 clip(box.x, box.y, box.x + w * scale, box.y + h * scale);
    list->AddText(font, px, pos, ToU32(c), text.c_str(), nullptr, 0.0f, &clip);
    if (fakeBold)
      list->AddText(font, px, ImVec2(pos.x + 1.0f, pos.y), ToU32(c), text.c_str(), nullptr, 0.0f, &clip);
  }
  // A filled button with a centred white label; true when clicked.
  bool Button(const char* id, float x, float y, float w, float h, const std::string& label, Color c,
              float labelSize = 12.0f) const {
    ImGui::SetCursorScreenPos(At(x, y));
    // ImGui does not accept an item of zero size, hence the minimum of one pixel on a very small
    // window.
    const bool clicked =
        ImGui::InvisibleButton(id, ImVec2(std::max(1.0f, w * scale), std::max(1.0f, h * scale)));
    // These queries refer to the item submitted last, the invisible button. Rect and Text add no
    // item, so a caller can still ask IsItemHovered about the button after this returns, as the
    // sequence rows do for their tooltips.
    const Color fill = ImGui::IsItemActive()    ? Lighter(c, 0.12f)
                       : ImGui::IsItemHovered() ? Lighter(c, 0.06f)
                                                : c;
    Rect(x, y, w, h, fill);
    Text(label, x, y, w, h, labelSize, WHITE, Align::Centre);
    return clicked;
  }
};

// Windows with these flags paint nothing themselves, so each one fills its own area first. Nothing
// about them goes into ImGui's settings file.
const ImGuiWindowFlags PLAIN = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                               ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground;

}  // namespace

LevelBrowserView::~LevelBrowserView() {
  // PreviewTexture sets lastContext before it creates a texture, so without a context there is
  // nothing to release. The context and its draw backend must still exist when the view is
  // destroyed.
  if (lastContext && lastContext->draw)
    for (const auto& [key, entry] : textures) lastContext->draw->ReleaseTexture(entry.texture);
}

void LevelBrowserView::CopyToClipboard(const std::string& text) {
  // Without an ImGui context, as when the manager runs with no screen, the text is dropped;
  // ImGui's clipboard call needs a context.
  if (ImGui::GetCurrentContext()) ImGui::SetClipboardText(text.c_str());
}

// Frees the textures of cards whose data is gone. An entry holds its card data weakly, so the
// texture cache does not keep alive what the manager has evicted; the texture goes the next time
// the cards are drawn. The caller must have checked ctx.draw.
void LevelBrowserView::ReleaseDroppedTextures(AppContext& ctx) {
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.data.expired()) {
      ctx.draw->ReleaseTexture(it->second.texture);
      // erase returns the following entry, so the loop advances by itself in this branch.
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

// Gives the ImGui handle of a card's preview and uploads the picture on first use. The cache key
// is the address of the data, which is quick to look up but can be reused once the data is freed;
// the weak reference tells whether the entry still belongs to it. data itself must not be null.
// Null comes back when there is no preview, no backend or no texture.
void* LevelBrowserView::PreviewTexture(AppContext& ctx, const std::shared_ptr<const BrowserCardData>& data) {
  if (!data->preview || !ctx.draw || !ctx.ui) return nullptr;
  lastContext = &ctx;
  auto it = textures.find(data.get());
  if (it != textures.end() && it->second.data.expired()) {
    // Another card's data now lives at this address.
    ctx.draw->ReleaseTexture(it->second.texture);
    textures.erase(it);
    it = textures.end();
  }
  if (it == textures.end()) {
    Image image;
    image.width = data->preview->width;
    image.height = data->preview->height;
    image.pixels = data->preview->rgba;
    // The entry is stored even when no texture could be created, so a failed upload is not
    // repeated each frame while the card's data lives.
    it = textures.emplace(data.get(), PreviewTextureEntry{data, ctx.draw->CreateTexture(image)}).first;
  }
  return it->second.texture ? ctx.ui->ImageHandle(it->second.texture) : nullptr;
}

void LevelBrowserView::Draw(AppContext& ctx) {
  if (!ctx.ui || !ctx.ui->IsActive() || !ImGui::GetCurrentContext() || !ctx.draw) return;
  const float sw = static_cast<float>(ctx.draw->ScreenWidth());
  const float sh = static_cast<float>(ctx.draw->ScreenHeight());
  if (sw <= 0 || sh <= 0) return;
  const float scale = ToolCanvasScale(sw, sh);
  // The screen size in reference units: 1920 x 1080 pixels at a scale of 1.5 are 1280 x 720.
  // Everything below is laid out in these and multiplied by the scale when it reaches ImGui.
  const float width = sw / scale;
  const float height = sh / scale;

  // Zero padding and spacing make a child's content start exactly at its corner and its scroll
  // height equal the size given to Dummy. The three values stay in force for the popups and are
  // popped together at the end.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(sw, sh));
  // Without the last flag a click on the browser would raise it above the popup windows.
  if (ImGui::Begin("LevelBrowser", nullptr, PLAIN | ImGuiWindowFlags_NoBringToFrontOnFocus)) {
    Canvas canvas{ImGui::GetWindowDrawList(), ImVec2(0, 0), scale};
    canvas.Rect(0, 0, width, height, BG);
    DrawTopBar(scale, width);
    DrawCards(ctx, scale, width, height);
    if (browser.Model().isLevelsFolder) DrawSequencePanel(scale, width, height);
  }
  // ImGui wants End after each Begin, even one that returned false, so it stands outside the if.
  ImGui::End();
  // Asked after the main window is drawn, so a popup that a click in the top bar has just opened
  // appears in the same frame. The question comes second and takes the focus last, which puts it
  // above the batch test.
  if (browser.Batch()) DrawBatchPopup(scale, width, height);
  if (browser.Question()) DrawQuestion(scale, width, height);
  ImGui::PopStyleVar(3);
}

void LevelBrowserView::DrawQuestion(float scale, float width, float height) {
  // This refers into the manager's optional, which answering may empty. The answer is therefore
  // kept in a local and handed over after End, when the question is no longer read.
  const UnsavedQuestion& question = *browser.Question();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(width * scale, height * scale));
  ImGui::SetNextWindowFocus();
  std::optional<UnsavedAnswer> answer;
  if (ImGui::Begin("UnsavedQuestion", nullptr, PLAIN)) {
    const Canvas c{ImGui::GetWindowDrawList(), ImVec2(0, 0), scale};
    c.Rect(0, 0, width, height, {0, 0, 0, 0.6f});
    // A click beside the box must not reach the screen below.
    ImGui::SetCursorScreenPos(ImVec2(0, 0));
    ImGui::InvisibleButton("Blocker", ImVec2(width * scale, height * scale));
    const UnsavedQuestionLayout q = ComputeUnsavedQuestionLayout(width, height);
    c.Rect(q.box.x, q.box.y, q.box.w, q.box.h, PANEL_BG);
    c.Rect(q.header.x, q.header.y, q.header.w, q.header.h, {0.55f, 0.45f, 0.2f, 1});
    c.Text(question.title, q.header.x, q.header.y, q.header.w, q.header.h, 13, WHITE, Align::Centre, true);
    // Canvas::Text draws a single line; the message goes to the draw list directly because that
    // call can wrap it at the width of the text box.
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), 12.0f * scale, c.At(q.text.x, q.text.y),
                                        ToU32(LABEL), question.message.c_str(), nullptr, q.text.w * scale);
    // The colours, the labels, the layout's buttons and the values of UnsavedAnswer share one
    // order: the index of the clicked button is cast to the answer. A change to one of them has to
    // be made in all four.
    const Color colors[3] = {{0.3f, 0.5f, 0.7f, 1}, {0.6f, 0.25f, 0.25f, 1}, {0.35f, 0.35f, 0.4f, 1}};
    for (std::size_t i = 0; i < q.buttons.size(); ++i) {
      const ScreenRect& r = q.buttons[i];
      if (c.Button(UNSAVED_ANSWER_LABELS[i], r.x, r.y, r.w, r.h, UNSAVED_ANSWER_LABELS[i], colors[i]))
        answer = static_cast<UnsavedAnswer>(i);
    }
  }
  ImGui::End();
  if (answer) browser.AnswerQuestion(*answer);
}

void LevelBrowserView::DrawTopBar(float scale, float width) {
  const Canvas c{ImGui::GetWindowDrawList(), ImVec2(0, 0), scale};
  c.Rect(0, 0, width, TOP_BAR_H, TOP_BAR);
  struct Tab {
    const char* folder;
    Color on;
    float x;
  };
  // Three tabs of 100 with gaps of 4 span 486 to 794, which centres them on x = 640 of the
  // reference canvas.
  const Tab tabs[] = {{LEVELS_FOLDER, {0.35f, 0.55f, 0.6f, 1}, 486},
                      {GENERATED_FOLDER, {0.5f, 0.55f, 0.35f, 1}, 590},
                      {DELETED_FOLDER, {0.55f, 0.35f, 0.35f, 1}, 694}};
  // The tabs keep their place from the left edge, as on the reference canvas.
  for (const Tab& tab : tabs) {
    // Compares the text, since currentFolder is a std::string. The tab of the shown folder stays
    // clickable and calls ShowFolder as well.
    const bool shown = browser.Model().currentFolder == tab.folder;
    if (c.Button(tab.folder, tab.x, 8, 100, 24, tab.folder, shown ? tab.on : TAB_OFF))
      browser.ShowFolder(tab.folder);
  }
  if (c.Button("TestAllBtn", 8, 8, 100, 24, "Auto Test All", {0.5f, 0.4f, 0.15f, 1}))
    browser.StartBatchTest();
  if (c.Button("NewBtn", width - 8 - 70, 8, 70, 24, "New", {0.2f, 0.6f, 0.3f, 1})) browser.NewLevel();
  // The message fills the space between the test button, which ends at 108, and the first tab at
  // 486: it runs from 116 to 482 and is cut there.
  if (!browser.Message().empty())
    c.Text(browser.Message(), 116, 8, 366, 24, 11, {0.95f, 0.55f, 0.45f, 1}, Align::Left);
}

void LevelBrowserView::DrawCards(AppContext& ctx, float scale, float width, float height) {
  const LevelBrowserModel& model = browser.Model();
  // The area follows the real window width, whereas CardW is based on the 1280 canvas; a wider
  // window leaves room to the right of the fifth column.
  const float areaW = width - (model.isLevelsFolder ? SEQ_PANEL_W : 0.0f);
  const float areaH = height - TOP_BAR_H;
  ImGui::SetCursorScreenPos(ImVec2(0, TOP_BAR_H * scale));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
  if (ImGui::BeginChild("Scroll", ImVec2(areaW * scale, areaH * scale), false,
                        ImGuiWindowFlags_NoBackground)) {
    const auto& cards = browser.Cards();
    const float contentH = model.CardContentHeight(static_cast<int>(cards.size()));
    const ImVec2 top = ImGui::GetCursorScreenPos();  // already moved up by the scroll position
    // Converted to reference units so that it can be compared with the card rectangles.
    const float scrolled = ImGui::GetScrollY() / scale;
    const Canvas c{ImGui::GetWindowDrawList(), top, scale};
    const float w = model.CardW();
    const float h = model.CardH();
    // Done before any card is drawn, so a texture freed here is not in this frame's card drawing.
    ReleaseDroppedTextures(ctx);
    int pressed = -1;
    CardAction action = CardAction::Play;
    // Only the rows on screen are visited and drawn.
    const float rowH = h + CARD_PAD;
    // The row that holds the top edge of the view. In "Levels" a row takes 250, so scrolled to 600
    // it is floor(590 / 250) = 2 and drawing starts at card 10. At the very top the quotient is
    // negative and max makes it row 0.
    const int firstRow = std::max(0, static_cast<int>(std::floor((scrolled - CARD_PAD) / rowH)));
    const int count = static_cast<int>(cards.size());
    int firstShown = -1;
    int lastShown = -1;
    for (int i = firstRow * COLS; i < count; ++i) {
      const CanvasRect r = model.CardRect(i);
      // Cards further on are never higher up, so the first one below the area ends the loop.
      if (r.y > scrolled + areaH) break;
      // The first row can lie just above the view when its edge falls into a gap: scrolled to 505,
      // row 1 is chosen but ends at 500.
      if (r.y + r.h < scrolled) continue;
      if (firstShown < 0) firstShown = i;
      lastShown = i;
      const BrowserCard& card = cards[static_cast<std::size_t>(i)];
      // The index keeps the buttons of different cards apart: they share their labels, and a name
      // listed twice in the sequence has two cards.
      ImGui::PushID(i);
      c.Rect(r.x, r.y, w, h, CARD_BG);
      const bool sequenced = model.isLevelsFolder && model.SequenceIndex(card.name) >= 0;
      c.Text(card.title, r.x, r.y + 2, w, 20, 13, sequenced ? LABEL : DIM, Align::Centre);
      // A card not read yet shows its title and buttons; the rest follows.
      if (card.data && card.data->preview) {
        // The picture is stretched to this box, whatever its own proportions. On a card 240 high
        // it covers 22 to 196, the band is drawn over its lower edge from 186, the info line takes
        // 200 to 214 and the buttons follow.
        if (void* tex = PreviewTexture(ctx, card.data))
          c.list->AddImage(tex, c.At(r.x + 4, r.y + 22), c.At(r.x + 4 + w - 8, r.y + 22 + h - 52 - 14));
      }
      if (card.data && card.data->level)
        c.Text(card.data->info, r.x + 2, r.y + h - 26 - 14, w - 4, 14, 11, {0.72f, 0.72f, 0.78f, 1},
               Align::Centre);
      // The colour-matcher's band from the last "Auto Test All".
      if (const std::string band = browser.BandOf(card.name); !band.empty())
        c.Text(band, r.x + 2, r.y + h - 26 - 28, w - 4, 14, 10, {0.95f, 0.8f, 0.35f, 1}, Align::Centre);
      for (const CardButton& b : model.CardButtons(card.name, w, h)) {
        if (c.Button(b.label.c_str(), r.x + b.rect.x, r.y + b.rect.y, b.rect.w, b.rect.h, b.label, b.color)) {
          pressed = i;
          action = b.action;
        }
      }
      ImGui::PopID();
    }
    // Only the visible cards added items, so an empty item as tall as the whole grid tells ImGui
    // how far the child can scroll.
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(areaW * scale, contentH * scale));
    // Reported before the action below runs, while the indices still match the cards just drawn.
    // With no card in view the manager keeps the range it had.
    if (firstShown >= 0) browser.ShowCards(firstShown, lastShown);
    // After drawing: an action may rebuild the cards.
    if (pressed >= 0) browser.RunCardAction(pressed, action);
  }
  // Like End, EndChild is needed whether or not BeginChild returned true.
  ImGui::EndChild();
  ImGui::PopStyleColor();
}

void LevelBrowserView::DrawSequencePanel(float scale, float width, float height) {
  const LevelBrowserModel& model = browser.Model();
  const float px = width - SEQ_PANEL_W;
  const float py = TOP_BAR_H;
  const float ph = height - TOP_BAR_H;
  const Canvas c{ImGui::GetWindowDrawList(), ImVec2(0, 0), scale};
  c.Rect(px, py, SEQ_PANEL_W, ph, PANEL_BG);
  c.Text("SEQUENCE", px, py, SEQ_PANEL_W, 28, 14, {0.9f, 0.75f, 0.2f, 1}, Align::Centre, true);
  // The ID is fixed because the label changes to "Saved!" for a while; an ID taken from the label
  // would make it a different button to ImGui.
  if (c.Button("CopyBtn", px + 8, py + ph - 4 - 28, SEQ_PANEL_W - 16, 28, browser.SaveLabel(),
               {0.2f, 0.5f, 0.35f, 1}))
    browser.SaveSequence();

  const float listTop = py + 28;
  // Takes off the heading (28) and the foot (36: the button's 28, 4 below it and 4 above). A
  // window 720 high leaves 680 - 64 = 616 for the rows.
  const float listH = ph - 28 - 36;
  ImGui::SetCursorScreenPos(c.At(px, listTop));
  // No scroll bar: it would cover the rows' buttons; the wheel scrolls.
  if (ImGui::BeginChild("SeqScroll", ImVec2(SEQ_PANEL_W * scale, listH * scale), false,
                        ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar)) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const Canvas rc{ImGui::GetWindowDrawList(), top, scale};
    const std::vector<SeqRow> rows = model.SeqRows();
    // The names clicked or dropped in this frame, empty for none. They are applied after the list,
    // so the rows and the content height come from the same sequence.
    std::string add, remove, dropped;
    float droppedY = 0.0f;
    const SeqRow* dragging = nullptr;
    for (const SeqRow& row : rows) {
      const bool sequenced = row.index >= 0;
      // Tested before the mouse is handled: the row is still drawn as dragged in the frame that
      // releases it, and as an ordinary one in the frame that presses it.
      const bool isDragged = sequenced && row.name == dragName;
      if (isDragged) dragging = &row;
      const float y = row.y + (isDragged ? dragOffset : 0.0f);
      ImGui::PushID(row.name.c_str());
      // The index is part of the ID because a name may stand in the sequence twice. Names outside
      // it all have -1 but are unique.
      ImGui::PushID(row.index);
      if (sequenced) {
        // The row itself is the drag handle; the "X" sits on top of it.
        ImGui::SetCursorScreenPos(rc.At(0, row.y));
        // The handle stays in the row's own slot while the row is dragged; ImGui keeps it active
        // until the button is released, wherever the mouse goes. It ends at 242, short of the "X"
        // at 245.
        ImGui::InvisibleButton("drag", ImVec2((SEQ_PANEL_W - 28) * scale, 26 * scale));
        if (ImGui::IsItemActivated()) {
          dragName = row.name;
          dragStartY = row.y;
          dragOffset = 0.0f;
        }
        // Mouse movement comes in pixels and is summed in reference units, so the row keeps up
        // with the pointer at any scale.
        if (ImGui::IsItemActive() && dragName == row.name) dragOffset += ImGui::GetIO().MouseDelta.y / scale;
        if (ImGui::IsItemDeactivated() && dragName == row.name) {
          dropped = row.name;
          // The sign flips because the model expects y upwards. A row at 56 dragged up by 40 has
          // its top at 16, gives -16 and lands in slot 0; one pressed and released without moving
          // gives -56 and keeps slot 2.
          droppedY = -(dragStartY + dragOffset);
          dragName.clear();
        }
      }
      if (!isDragged) {
        rc.Rect(0, y, SEQ_PANEL_W, 26,
                sequenced ? Color{0.2f, 0.2f, 0.24f, 1} : Color{0.12f, 0.12f, 0.14f, 1});
        if (sequenced)
          rc.Text(std::to_string(row.index + 1), 4, y, 24, 26, 11, {0.5f, 0.5f, 0.55f, 1}, Align::Centre);
        const float nameX = sequenced ? 28.0f : 8.0f;
        rc.Text(row.name, nameX, y, SEQ_PANEL_W - 28 - nameX, 26, 12, sequenced ? LABEL : DIM, Align::Left);
      }
      if (sequenced) {
        if (rc.Button("X", SEQ_PANEL_W - 3 - 22, row.y + 3, 22, 20, "X", {0.55f, 0.2f, 0.2f, 1}, 11))
          remove = row.name;
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("X: take the level out of the sequence");
      } else {
        if (rc.Button("+", SEQ_PANEL_W - 3 - 22, row.y + 3, 22, 20, "+", {0.2f, 0.5f, 0.3f, 1}, 14))
          add = row.name;
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("+: append the level to the sequence");
      }
      ImGui::PopID();
      ImGui::PopID();
    }
    // Points into the local rows, which outlive the loop. Drawing it last matters, as the draw
    // list paints in the order of the calls.
    if (dragging) {
      // The dragged row on top of the others, tinted.
      const float y = dragging->y + dragOffset;
      rc.Rect(0, y, SEQ_PANEL_W, 26, {0.3f, 0.3f, 0.38f, 1});
      rc.Text(std::to_string(dragging->index + 1), 4, y, 24, 26, 11, {0.5f, 0.5f, 0.55f, 1}, Align::Centre);
      rc.Text(dragging->name, 28, y, SEQ_PANEL_W - 56, 26, 12, LABEL, Align::Left);
    }
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(SEQ_PANEL_W * scale, model.SeqContentHeight() * scale));
    if (!dropped.empty()) browser.DropSequenceRow(dropped, droppedY);
    if (!remove.empty()) browser.RemoveFromSequence(remove);
    if (!add.empty()) browser.AddToSequence(add);
  }
  ImGui::EndChild();
}

void LevelBrowserView::DrawBatchPopup(float scale, float width, float height) {
  // Refers into the manager's optional, which closing may empty. The close button therefore sets a
  // flag, and CloseBatchTest is called once nothing reads the run any more.
  const BatchTest& run = *browser.Batch();
  const float sw = width * scale;
  const float sh = height * scale;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(sw, sh));
  // Repeated each frame, which keeps the popup in front of the browser window.
  ImGui::SetNextWindowFocus();
  bool close = false;
  if (ImGui::Begin("AutoTestPopup", nullptr, PLAIN)) {
    const Canvas c{ImGui::GetWindowDrawList(), ImVec2(0, 0), scale};
    c.Rect(0, 0, width, height, {0, 0, 0, 0.7f});
    // A click beside the panel must not reach the cards below.
    ImGui::SetCursorScreenPos(ImVec2(0, 0));
    ImGui::InvisibleButton("Blocker", ImVec2(sw, sh));
    const float pw = 580, ph = 500;
    // Centred on the current canvas: at 1280 x 720 the panel's corner is at (350, 110).
    const float px = (width - pw) * 0.5f, py = (height - ph) * 0.5f;
    c.Rect(px, py, pw, ph, PANEL_BG);
    c.Text(run.Title(), px, py, pw, 36, 16, run.TitleColor(), Align::Centre, true);
    ImGui::SetCursorScreenPos(c.At(px + 8, py + 36));
    // The list is 500 - 36 - 44 = 420 high, or 17.5 rows of 24; more rows are reached with the
    // wheel, as there is no scroll bar. The card grid's child is also called "Scroll", but the
    // parent window is part of a child's identity.
    if (ImGui::BeginChild("Scroll", ImVec2((pw - 16) * scale, (ph - 36 - 44) * scale), false,
                          ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar)) {
      const ImVec2 top = ImGui::GetCursorScreenPos();
      const Canvas rc{ImGui::GetWindowDrawList(), top, scale};
      const float rowW = pw - 16;
      const auto& rows = run.Rows();
      for (std::size_t i = 0; i < rows.size(); ++i) {
        // All rows are submitted, and the child window cuts off those outside its area.
        const float y = 24.0f * static_cast<float>(i);
        rc.Text(rows[i].name, 8, y, rowW * 0.45f - 8, 24, 12, {0.8f, 0.8f, 0.8f, 1}, Align::Left);
        rc.Text(rows[i].status, rowW * 0.45f, y, rowW * 0.55f - 8, 24, 12, rows[i].statusColor, Align::Right);
        // The colour-matcher's band, between the name and the verdict.
        if (!rows[i].band.empty())
          rc.Text(rows[i].band, rowW * 0.40f, y, rowW * 0.2f, 24, 12, {0.95f, 0.8f, 0.35f, 1}, Align::Left);
      }
      ImGui::SetCursorScreenPos(top);
      ImGui::Dummy(ImVec2(rowW * scale, 24.0f * static_cast<float>(rows.size()) * scale));
    }
    ImGui::EndChild();
    // Starts 36 above the panel's lower edge, which leaves 8 below the button and 8 between it and
    // the list.
    if (c.Button("CloseBtn", px + (pw - 120) * 0.5f, py + ph - 8 - 28, 120, 28, run.CloseLabel(),
                 {0.4f, 0.4f, 0.45f, 1}))
      close = true;
  }
  ImGui::End();
  if (close) browser.CloseBatchTest();
}

}  // namespace cakeants
