/*
 * Paints the edited screen or, while a simulation runs, the simulated panel display, and turns
 * mouse and key input into placing, selecting, dragging, nudging, clipboard and layer commands on
 * the document's working elements. Each paint renders into an offscreen image. In editing mode a
 * cached editor layer is reused while its key (grid settings plus each element's selection and
 * drawing key) is unchanged, and the rubber band and tool preview are drawn over it. A press sets
 * the press state (m_leftDown, press and start positions, pressed element); moves drag the
 * selection or stretch the rubber band; the release or the 100 ms timer resets that state. Changes
 * reach the property pages through m_host and the element list through CurrentUi.
 */
#include "shell/ui/CPaneCtrl.h"

#include "StringIds.h"
#include "shell/ui/CanvasPageHost.h"
#include "shell/ui/SimulatedDisplayFont.h"
#include "model/CVX50TextDoc.h"
#include "shell/CommandIds.h"
#include "shell/ElementPlacement.h"
#include "shell/ElementSelection.h"
#include "shell/LayerOrder.h"
#include "shell/PictureFile.h"
#include "base/GbkText.h"
#include "base/UserInterface.h"
#include "simulator/SimulatedDisplayLayout.h"
#include "simulator/SimulatedDisplayState.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <utility>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kDarkGrey(50, 50, 50);
const QColor kDisplayColour(170, 212, 71);
// Period of m_timer, which both repaints and, while no left button is held, resets the press
// state.
constexpr int kRepaintMilliseconds = 100;
// Every corner at -1 means no band: DrawRubberBand skips it because right equals left, and
// StretchRubberBand starts a fresh band instead of extending it.
constexpr PixelRect kNoRubberBand{-1, -1, -1, -1};

// The element context menu: command ids and texts.
constexpr std::array<std::pair<int, const char*>, 8> kContextMenu = {{
    {Cmd::DeleteElements, "删除元件"},
    {Cmd::CopyElements, "复制元件"},
    {Cmd::PasteElements, "粘贴元件"},
    {Cmd::CutElements, "剪切元件"},
    {Cmd::SendToBottom, "送往最下层"},
    {Cmd::BringToTop, "移到最上层"},
    {Cmd::MoveDownOne, "向下一层"},
    {Cmd::MoveUpOne, "向上一层"},
}};

// PixelRect's right and bottom are exclusive while QRect's corner constructor is inclusive, so
// both are reduced by one: {0, 0, 10, 5} becomes a QRect 10 wide and 5 tall.
QRect ToQRect(const PixelRect& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// One line of black text in `band` in `font`, vertically centred, from the
// band's left edge.
void DrawBandText(QPainter& painter, const QRect& band, const QString& text, const QFont& font)
{
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// The same in the display font as tall as the band, characters
// `averageWidth` wide.
void DrawBandText(QPainter& painter, const QRect& band, const QString& text, int averageWidth)
{
    DrawBandText(painter, band, text, DisplayTextFont(band.height(), averageWidth));
}

// The dotted frame of a selected element and of the tool preview: white
// dashes on dark grey gaps.
void DrawSelectionFrame(QPainter& painter, const PixelRect& r)
{
    // Saved and restored so the pen, brush and background settings do not carry into the caller's
    // later drawing.
    painter.save();
    painter.setPen(QPen(kWhite, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.setBackground(kDarkGrey);
    // With an opaque background the gaps of the dotted pen are filled with dark grey, so the frame
    // shows on both white and black dots.
    painter.setBackgroundMode(Qt::OpaqueMode);
    // The fifth point repeats the first to close the frame; right and bottom are used as given
    // here, not reduced by one as in ToQRect.
    const QPoint corners[] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top},
        {r.left, r.top}};
    painter.drawPolyline(corners, 5);
    painter.restore();
}

// The picture tool's image as 32-bit dots limited to the display: a larger
// picture is scaled down on the axis that exceeds the limit.
PictureDots PictureDotsFromImage(const QImage& image)
{
    const QImage dots = PictureOnDisplay(image).convertToFormat(QImage::Format_RGB32);
    const int width = dots.width();
    const int height = dots.height();
    PictureDots result{width, height, {}};
    // Four bytes per dot.
    result.pixels.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(dots.constScanLine(y));
        for (int x = 0; x < width; ++x)
            result.pixels.insert(result.pixels.end(), {static_cast<std::uint8_t>(qBlue(line[x])),
                static_cast<std::uint8_t>(qGreen(line[x])), static_cast<std::uint8_t>(qRed(line[x])), 0});
    }
    // The collected dots are then reduced in place to black and white.
    ReducePixelsToBlackAndWhite(result.pixels, width, height, 32);
    return result;
}

} // namespace

CPaneCtrl::CPaneCtrl(CVX50TextDoc& document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
{
    // paintEvent covers the whole widget with the offscreen image, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves with no button held still arrive, which keeps m_cursor current for the tool preview.
    setMouseTracking(true);
    // The timer's events come to timerEvent, which tells them apart by its id.
    m_timer.start(kRepaintMilliseconds, this);
}

CPaneCtrl::~CPaneCtrl() = default;

bool CPaneCtrl::Simulating() const
{
    // With no simulation attached the canvas is always in editing mode.
    return m_simulation && m_simulation->DisplayFlags().simulating;
}

// ---------------------------------------------------------------- painting

void CPaneCtrl::paintEvent(QPaintEvent*)
{
    // The offscreen image is recreated only on a size change; Render repaints all of it every
    // time.
    if (m_offscreen.size() != size())
        m_offscreen = QImage(size(), QImage::Format_RGB32);
    {
        // The inner scope ends the offscreen painter before the finished image is copied to the
        // widget in one draw.
        QPainter offscreen(&m_offscreen);
        Render(offscreen);
    }
    QPainter(this).drawImage(0, 0, m_offscreen);
}

void CPaneCtrl::Render(QPainter& painter)
{
    // Without a simulation the default flags are used, so editing mode is rendered.
    const SimulatedDisplayFlags flags = m_simulation ? m_simulation->DisplayFlags() : SimulatedDisplayFlags{};
    if (flags.simulating)
        RenderSimulated(painter, flags);
    else
        RenderEditing(painter);
}

void CPaneCtrl::RenderEditing(QPainter& painter)
{
    // The element layer is cached; the rubber band and tool preview change with every mouse move
    // and are drawn over it on each paint.
    UpdateEditorLayer();
    painter.drawImage(0, 0, m_editorLayer);
    DrawRubberBand(painter);
    DrawToolPreview(painter);
}

void CPaneCtrl::UpdateEditorLayer()
{
    const ElementList& elements = m_document.GetWorkingElements();
    std::vector<std::string> keys;
    keys.reserve(elements.size());
    // The grid settings open the key, so changing the grid forces a redraw.
    std::string layerKey = std::to_string(GridFlag) + ';' + std::to_string(GridColumns) + ';'
        + std::to_string(GridRows) + ';';
    bool keepable = true;
    for (const ElementRef& ref : elements) {
        keys.push_back(ref.element ? ref.element->EditorDrawingKey() : std::string("-"));
        // An element with an empty drawing key cannot be cached, and then the layer is redrawn on
        // every paint.
        keepable = keepable && !keys.back().empty();
        // Each element adds its selection flag and drawing key: grid 1, 8 columns, 6 rows and one
        // unselected element with key "K" give "1;8;6;0;K|".
        layerKey += std::to_string(ref.element ? ref.element->Selected : 0) + ';' + keys.back() + '|';
    }
    if (keepable && layerKey == m_editorLayerKey && m_editorLayer.size() == size())
        return;

    if (m_editorLayer.size() != size())
        m_editorLayer = QImage(size(), QImage::Format_RGB32);
    QPainter painter(&m_editorLayer);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), kWhite);
    // Only interior intersections get a dot: with 8 columns and 6 rows that is 7 by 5, so 35
    // squares of 3 by 3 pixels centred on each dot.
    if (GridFlag == 1) {
        for (int row = 1; row < GridRows; ++row)
            for (int column = 1; column < GridColumns; ++column) {
                const DotPoint dot = GridDot(column, row, GridColumns, GridRows, w, h);
                painter.fillRect(dot.x - 1, dot.y - 1, 3, 3, kDarkGrey);
            }
    }
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i].element)
            m_elementRasters.Draw(painter, *elements[i].element, keys[i], size());
    m_elementRasters.DropUnused();
    // Selection frames come after all elements so no later element covers them.
    for (const ElementRef& ref : elements)
        if (ref.element && ref.element->Selected == 1)
            DrawSelectionFrame(painter, ElementPixelRect(ref.element->GetBox(), w, h));
    // An uncacheable layer stores an empty key, so the next comparison cannot match.
    m_editorLayerKey = keepable ? std::move(layerKey) : std::string();
}

void CPaneCtrl::DrawElements(QPainter& painter, bool simulating)
{
    const QRect display(0, 0, width(), height());
    // List order is layer order: later elements paint over earlier ones.
    for (const ElementRef& ref : m_document.GetWorkingElements())
        if (ref.element)
            ref.element->Draw(painter, display, simulating);
}

void CPaneCtrl::DrawRubberBand(QPainter& painter)
{
    // A band of zero width or height, including the no-band value, is not drawn.
    if (RubberBand.right == RubberBand.left || RubberBand.bottom == RubberBand.top)
        return;
    const PixelRect r = RubberBandPixelRect(RubberBand, width(), height());
    painter.save();
    // Black dots with transparent gaps, unlike the opaque selection frame.
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QPoint corners[] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom},
        {r.left, r.top}};
    painter.drawPolyline(corners, 5);
    painter.restore();
}

void CPaneCtrl::DrawToolPreview(QPainter& painter)
{
    // The preview needs a tool other than select and a cursor position, which a press or move
    // sets.
    if (CurrentTool == ToolSelect || !m_cursor)
        return;
    // The picture tool's preview size comes from the loaded PictureBitmap's dimensions.
    const DotSize size = ToolDefaultSize(static_cast<ToolCode>(CurrentTool),
        {PictureBitmap.width(), PictureBitmap.height()});
    DrawSelectionFrame(painter, ToolPreviewRect(m_cursor->x(), m_cursor->y(), size.width, size.height, width(),
        height()));
}

void CPaneCtrl::RenderSimulated(QPainter& painter, const SimulatedDisplayFlags& flags)
{
    const int w = width();
    const int h = height();
    // The opaque display-coloured background gives drawn text the display colour behind it.
    painter.fillRect(rect(), kDisplayColour);
    painter.setBackground(kDisplayColour);
    painter.setBackgroundMode(Qt::OpaqueMode);

    // Password entry takes precedence over the alarm list; three digits show "Password input:
    // ***", in characters a twenty-fourth of the width wide.
    if (flags.passwordEntry) {
        std::optional<DotBox> asking;
        if (flags.passwordElement)
            asking = flags.passwordElement->GetBox();
        const QRect band = ToQRect(PasswordPromptBand(asking, w, h));
        DrawBandText(painter, band, QStringLiteral("Password input: ") + QString(flags.passwordDigits, u'*'), w / 24);
    } else if (flags.alarmDisplay && !flags.linkTimedOut) {
        // The alarm list replaces the screen: one row a quarter of the height.
        const int rowHeight = h / 4;
        // An empty alarm list shows "No Alarm!" in the first row.
        if (flags.alarmTexts.empty())
            DrawBandText(painter, QRect(0, 0, w, rowHeight), QStringLiteral("No Alarm!"), w / 24);
        int top = 0;
        for (const std::string& text : flags.alarmTexts) {
            DrawBandText(painter, QRect(0, top, w, rowHeight), QStringFromGbk(text), w / 24);
            top += rowHeight;
            // Rows stop once the next would start at or below the bottom: with a height of 240
            // each row is 60 tall and at most four are drawn.
            if (top >= h)
                break;
        }
        // The alarm list returns before elements, rubber band and error box; a timed-out link
        // shows the screen with the error box instead.
        return;
    }

    // During password entry only the element asking for it is drawn.
    if (flags.passwordEntry) {
        if (flags.passwordElement)
            flags.passwordElement->Draw(painter, QRect(0, 0, w, h), true);
    } else {
        DrawElements(painter, true);
    }
    DrawRubberBand(painter);
    // The element taking entry is drawn last, over every other element.
    if (flags.entryRegister)
        flags.entryRegister->Draw(painter, QRect(0, 0, w, h), true);

    // A timed-out link or a data error puts the error box over everything drawn before.
    if (flags.linkTimedOut || flags.dataError) {
        const QRect box = ToQRect(LinkErrorBox(w, h));
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(kDisplayColour);
        painter.drawRect(box);
        // The text is drawn transparently so the box's fill shows behind it; opaque mode is
        // restored afterwards for any later drawing.
        painter.setBackgroundMode(Qt::TransparentMode);
        // Sixteen characters of W / 24 would be wider than the box's three
        // fifths: the text is narrowed to end inside the frame.
        const QString text = QStringFromGbk(LinkErrorText(m_document.DeviceName, flags.linkTimedOut));
        DrawBandText(painter, box, text, DisplayTextFontWithin(box.height(), w / 24, text, box.width() - 2));
        painter.setBackgroundMode(Qt::OpaqueMode);
    }
}

// ---------------------------------------------------------------- mouse

void CPaneCtrl::mousePressEvent(QMouseEvent* event)
{
    // Every button updates the cursor position used by the tool preview.
    m_cursor = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        LeftButtonDown(event->position().toPoint(), event->modifiers());
    else if (event->button() == Qt::RightButton)
        RightButtonDown(event->globalPosition().toPoint());
}

void CPaneCtrl::LeftButtonDown(QPoint at, Qt::KeyboardModifiers modifiers)
{
    // The press is ignored while simulating or outside the widget; m_leftDown stays false, so the
    // matching release is ignored too.
    if (Simulating() || !rect().contains(at))
        return;
    m_leftDown = true;
    // Zero rather than -1 lets DragSelection start a drag; SelectAt fills in the real values on a
    // hit.
    m_startX = m_startY = m_pressX = m_pressY = 0.0f;

    const int tool = CurrentTool;
    if (tool != ToolSelect)
        PlaceElement(at);
    else
        SelectAt(at, modifiers.testFlag(Qt::ControlModifier));
    // A tool places one element only; any left press returns to the select tool.
    CurrentTool = ToolSelect;
    CurrentUi().RefreshElementList(true);
    update();
}

void CPaneCtrl::PlaceElement(QPoint at)
{
    const ToolCode tool = static_cast<ToolCode>(CurrentTool);
    std::optional<PictureDots> picture;
    // A loaded PictureBitmap is used, otherwise the file at PicturePath is read; if neither gives
    // an image a message is shown and nothing is placed.
    if (tool == ToolPicture) {
        const QImage image = PictureBitmap.isNull() ? ReadPictureFile(PicturePath) : PictureBitmap;
        if (image.isNull()) {
            CurrentUi().ShowMessage(IdsBitmapLoadFailed);
            return;
        }
        picture = PictureDotsFromImage(image);
    }
    // A null result from the placement means nothing was placed, so no page and no undo snapshot.
    const std::shared_ptr<CScreenElement> element = PlaceToolElement(m_document, tool, at.x(), at.y(), width(),
        height(), picture ? &*picture : nullptr);
    if (!element)
        return;
    if (m_host)
        m_host->ShowElementPage(element, true);
    // The new element becomes the pressed one; m_elementPressed stays unset, so the drag code does
    // not move it.
    m_pressedElement = element;
    m_document.PushUndoSnapshot();
}

void CPaneCtrl::SelectAt(QPoint at, bool ctrl)
{
    const ElementList& elements = m_document.GetWorkingElements();
    const std::shared_ptr<CScreenElement> hit = TopmostElementAt(elements, at.x(), at.y(), width(), height());
    if (hit) {
        if (ctrl) {
            // A Ctrl press only toggles and sets no pressed element, so moving afterwards
            // stretches a new rubber band instead of dragging.
            hit->Selected = hit->Selected == 1 ? 0 : 1;
        } else {
            // Pressing one of several selected elements keeps the group, so
            // that it can be dragged together.
            if (!(CountSelected(elements) > 1 && hit->Selected == 1))
                DeselectAll(elements);
            hit->Selected = 1;
            m_pressedElement = hit;
        }
        // The press pixel and the element's starting dot position are what DragTarget works from.
        m_elementPressed = 1;
        m_pressX = static_cast<float>(at.x());
        m_pressY = static_cast<float>(at.y());
        m_startX = static_cast<float>(hit->GetPosition().x);
        m_startY = static_cast<float>(hit->GetPosition().y);
    } else {
        // A miss starts a zero-size band at the dot under the press, deselects everything and
        // shows the screen page.
        const DotPoint dot = DotFromPixel(at.x(), at.y(), width(), height());
        RubberBand = {dot.x, dot.y, dot.x, dot.y};
        DeselectAll(elements);
        if (m_host)
            m_host->ShowScreenPage();
    }
    ShowPagesOfSelectedAt(at);
    // On a hit, the screen page is hidden after the element pages were shown.
    if (hit && m_host)
        m_host->HideScreenPage();
}

void CPaneCtrl::ShowPagesOfSelectedAt(QPoint at)
{
    if (!m_host)
        return;
    // Every selected element under the press is visited, topmost first, so
    // the page ends bound to the one nearest the bottom of the layers.
    const ElementList& elements = m_document.GetWorkingElements();
    // Walks from the end of the list, the top layer, down.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (it->element && it->element->Selected == 1
            && PixelRectContains(ElementPixelRect(it->element->GetBox(), width(), height()), at.x(), at.y()))
            m_host->ShowElementPage(it->element, false);
    }
}

void CPaneCtrl::RightButtonDown(QPoint globalAt)
{
    CurrentTool = ToolSelect;
    update();
    // The menu is built once, at the first right press; each action runs its command through the
    // host when chosen.
    if (!m_contextMenu) {
        m_contextMenu = new QMenu(this);
        for (const auto& [command, text] : kContextMenu) {
            m_contextMenu->addAction(QString::fromUtf8(text), this, [this, command = command] {
                if (m_host)
                    m_host->RunCommand(command);
            });
        }
    }
    // Not modal: the menu's choice comes back through the action.
    m_contextMenu->popup(globalAt);
}

void CPaneCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // A release whose press the canvas ignored (while simulating) is ignored
    // too, so a click never selects on the simulated display.
    if (event->button() != Qt::LeftButton || !m_leftDown)
        return;
    m_leftDown = false;
    // -1 marks no press, so DragSelection cannot start a drag until the next press.
    m_startX = m_startY = -1.0f;
    m_elementPressed = 0;
    m_pressedElement.reset();
    // The end of a drag pushes one undo snapshot for the whole move and keeps the selection.
    if (m_dragging == 1) {
        m_dragging = 0;
        update();
        m_document.PushUndoSnapshot();
        RubberBand = kNoRubberBand;
        return;
    }
    const QPoint at = event->position().toPoint();
    // A plain release has no other button held and neither Shift nor Ctrl; only then is the
    // selection rebuilt from the click point or band.
    const bool plainRelease = event->buttons() == Qt::NoButton
        && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    if (plainRelease) {
        const ElementList& elements = m_document.GetWorkingElements();
        DeselectAll(elements);
        // A band of zero size means a click: the topmost element under the release is selected
        // again, so clicking an element without moving leaves it selected alone.
        if (!elements.empty() && RubberBand.left == RubberBand.right && RubberBand.top == RubberBand.bottom) {
            if (const auto hit = TopmostElementAt(elements, at.x(), at.y(), width(), height()))
                hit->Selected = 1;
        }
        ApplyRubberBand(elements, RubberBand, true);
        RubberBand = kNoRubberBand;
    }
    // The list rows follow the selection after every release except a drag's end.
    if (m_host)
        m_host->SelectListRowsOfSelection();
    update();
}

void CPaneCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_cursor = at;
    // Without the left button a move only repaints for the tool preview.
    if (!(event->buttons() & Qt::LeftButton)) {
        update();
        return;
    }
    if (Simulating())
        return;
    if (DragSelection(at))
        return;
    // The band is stretched only when no element was pressed and no drag is under way.
    if (m_pressedElement.expired() && m_dragging == 0)
        StretchRubberBand(at);
}

bool CPaneCtrl::DragSelection(QPoint at)
{
    const ElementList& elements = m_document.GetWorkingElements();
    int dx = 0;
    int dy = 0;
    const std::shared_ptr<CScreenElement> pressed = m_pressedElement.lock();
    // Only a pressed element that still exists and is selected yields a step.
    if (!elements.empty() && pressed && pressed->Selected == 1) {
        const DotPoint target
            = DragTarget(at.x(), at.y(), m_pressX, m_pressY, m_startX, m_startY, width(), height());
        const DotPoint now = pressed->GetPosition();
        dx = target.x - now.x;
        dy = target.y - now.y;
        // Dragging starts at the first non-zero step, and only while the start position is known
        // (not -1 after a release or the timer).
        if ((dx != 0 || dy != 0) && m_startX != -1.0f && m_startY != -1.0f)
            m_dragging = 1;
        ClampSelectionStep(dx, dy, elements);
    }
    if (dx == 0 && dy == 0 && m_dragging == 0 && !pressed)
        return false;
    // Elements move only when the press hit an element; a freshly placed element does not move.
    if (m_dragging == 1 && m_elementPressed != 0) {
        m_document.ProjectModified = 1;
        RefreshMovedPages(MoveSelection(elements, dx, dy), true);
        // The press position is kept within the widget.
        m_pressX = std::clamp(m_pressX, 0.0f, static_cast<float>(width()));
        m_pressY = std::clamp(m_pressY, 0.0f, static_cast<float>(height()));
        update();
    }
    return true;
}

void CPaneCtrl::StretchRubberBand(QPoint at)
{
    DotPoint end = DotFromPixel(at.x(), at.y(), width(), height());
    // An existing band's far corner follows the cursor, limited to the display's dots.
    if (RubberBand.left != -1 && RubberBand.top != -1) {
        RubberBand.right = std::clamp(end.x, 0, kDisplayWidth - 1);
        RubberBand.bottom = std::clamp(end.y, 0, kDisplayHeight - 1);
    } else if (end.x >= 0 && end.x <= kDisplayWidth + 1 && end.y >= 0 && end.y <= kDisplayHeight + 1) {
        end = {std::min(end.x, kDisplayWidth - 1), std::min(end.y, kDisplayHeight - 1)};
        RubberBand = {end.x, end.y, end.x, end.y};
    }
    update();
}

void CPaneCtrl::RefreshMovedPages(const std::vector<std::shared_ptr<CScreenElement>>& moved, bool listRowsToo)
{
    for (const auto& element : moved) {
        if (m_host)
            m_host->LoadPagePosition(element);
        // Each moved picture refreshes the element list, once per picture; nudges pass false and
        // skip this.
        if (listRowsToo && element->Kind() == KindPicture)
            CurrentUi().RefreshElementList(false);
    }
}

void CPaneCtrl::timerEvent(QTimerEvent* event)
{
    // Events of any other timer go to the base class.
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Nothing is reset while the left button is held, so a press or drag is never cut short.
    if (m_leftDown)
        return;
    // Finishes whatever a press left open and repaints ten times a second.
    m_startX = m_startY = -1.0f;
    m_pressedElement.reset();
    // A band left open is applied, passing whether no drag was under way, then every piece of
    // press state returns to idle.
    ApplyRubberBand(m_document.GetWorkingElements(), RubberBand, m_dragging == 0);
    m_dragging = 0;
    update();
    m_elementPressed = 0;
    RubberBand = kNoRubberBand;
}

// ---------------------------------------------------------------- keys

void CPaneCtrl::keyPressEvent(QKeyEvent* event)
{
    // The simulated display is not edited, by keys no more than by presses.
    if (Simulating()) {
        // While simulating every key goes to the base class unhandled.
        QWidget::keyPressEvent(event);
        return;
    }
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Each arrow key moves the selection one dot.
        NudgeSelection(event->key());
        return;
    case Qt::Key_Delete:
        DeleteSelection();
        return;
    case Qt::Key_C:
        if (ctrl)
            return CopySelection();
        break;
    case Qt::Key_V:
        if (ctrl)
            return PasteElements();
        break;
    case Qt::Key_X:
        if (ctrl)
            return CutSelection();
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void CPaneCtrl::NudgeSelection(int key)
{
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
    int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
    const ElementList& elements = m_document.GetWorkingElements();
    ClampSelectionStep(dx, dy, elements);
    const auto moved = MoveSelection(elements, dx, dy);
    RefreshMovedPages(moved, false);
    if (!moved.empty() && (dx != 0 || dy != 0))
        m_document.ProjectModified = 1;
    const int step = horizontal ? dx : dy;
    // The undo snapshot needs a non-zero step after clamping and, for left and right, at least one
    // selected element; for up and down a non-empty list is enough.
    const bool snapshot = step != 0 && (horizontal ? CountSelected(elements) > 0 : !elements.empty());
    if (snapshot)
        m_document.PushUndoSnapshot();
    update();
}

// ---------------------------------------------------------------- element operations

void CPaneCtrl::DeleteSelection()
{
    ShowDeletion(m_clipboard.DeleteSelection());
}

void CPaneCtrl::CutSelection()
{
    ShowDeletion(m_clipboard.CutSelection());
}

void CPaneCtrl::ShowDeletion(int removed)
{
    // Only an actual removal repaints and shows the screen page; the list is refreshed either way.
    if (removed > 0) {
        update();
        if (m_host)
            m_host->ShowScreenPage();
    }
    CurrentUi().RefreshElementList(true);
}

void CPaneCtrl::CopySelection()
{
    m_clipboard.CopySelection();
    update();
}

void CPaneCtrl::PasteElements()
{
    // Emptiness is read before the paste so an empty clipboard leaves pages and list untouched.
    const bool anything = !m_document.Clipboard.empty();
    const auto pasted = m_clipboard.PasteElements();
    if (!anything)
        return;
    // The paste deselects every other element, so no page may stay bound to
    // one of them: one copy gets its page, several the screen page.
    if (m_host) {
        if (pasted.size() == 1)
            m_host->ShowElementPage(pasted.front(), false);
        else
            m_host->ShowScreenPage();
    }
    CurrentUi().RefreshElementList(true);
    update();
}

void CPaneCtrl::SendToBottom()
{
    ChangeLayers(::SendToBottom, true);
}

void CPaneCtrl::BringToTop()
{
    // Only BringToTop passes false: when the order did not change, every other layer command still
    // refreshes the list.
    ChangeLayers(::BringToTop, false);
}

void CPaneCtrl::MoveDownOne()
{
    ChangeLayers(::MoveDownOne, true);
}

void CPaneCtrl::MoveUpOne()
{
    ChangeLayers(::MoveUpOne, true);
}

void CPaneCtrl::ChangeLayers(bool (*operation)(ElementList&), bool refreshUnchanged)
{
    ElementList& elements = m_document.GetWorkingElements();
    if (elements.empty())
        return;
    // The operation reports whether the order changed; only then is the project marked modified,
    // the change committed and the canvas repainted.
    const bool changed = operation(elements);
    if (changed) {
        m_document.ProjectModified = 1;
        m_document.CommitWorkingElements();
        update();
    }
    if (changed || refreshUnchanged)
        CurrentUi().RefreshElementList(true);
}
