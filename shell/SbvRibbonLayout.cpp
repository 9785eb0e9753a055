// The ribbon's pages, groups, controls and tips, in the order they show.
#include "shell/SbvRibbonLayout.h"

#include "drawing/window/WndDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/ColorIcon.h"
#include "platform/ui/RibbonIcon.h"
#include "platform/ui/RibbonNode.h"
#include "shell/RibbonSlider.h"
#include "shell/ShellIds.h"

#include <QtMath>

namespace {

// A button: command, caption ("\n" breaks a two-line caption), tip title and text, picture,
// and the tip's footer.
struct RBtn {
    // Also the key under which Picture looks for the command's own icon, before it falls back to
    // the glyph.
    UINT id;
    const char* caption;
    const char* title;
    const char* text;
    // One or two characters, lettered on a tile in the group's colour when the command has no icon
    // of its own.
    const char* glyph;
    // Null by default, for the many buttons whose tip has no footer; Text then makes both parts
    // empty strings.
    const char* footerTitle = nullptr;
    const char* footerText = nullptr;
};

// A null pointer gives an empty string, so callers can pass optional titles, descriptions and
// footers straight through without testing them. The literals are read as UTF-8, since the glyphs
// are not ASCII.
QString Text(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// The colours of the pictures, one per kind of work.
enum : QRgb {
    // Written as RRGGBB, so this one is red 47, green 111, blue 179. The annotation colours of the
    // ribbon are COLORREF values, whose lowest byte is red: the two kinds cannot be exchanged
    // without swapping bytes.
    kProject = 0x2F6FB3,
    kNavigate = 0x1F8A8A,
    kTakeoff = 0x3C8D2F,
    kEdit = 0xD9822B,
    kScale = 0x7B4FA0,
    kView = 0x4A6A8A,
    kDrawing = 0x8A5A2B,
    kSearch = 0x2B7A8A,
    kAnnotate = 0xC0392B,
    kSettings = 0x5D6D7E,
    kPlanroom = 0x3949AB,
    kFile = 0x34495E,
};

constexpr char kKeyTitle[] = "Shortcut Key";
constexpr char kKeysTitle[] = "Shortcut Keys";
constexpr char kScalingTips[] = "Scaling Tips";
// The footer of the three scale buttons: the small one on the Home page and the two in the Scale
// group of the Drawing page. A change here shows in all of them.
constexpr char kScalingText[] =
    "Set the scale from the longest dimension you can find on the sheet, then check it with a length "
    "measurement of a second dimension before you take off.";
constexpr char kTkoTitle[] = "Useful Shortcuts During  Takeoff";
// One footer for the four takeoff buttons that Home shows when traceBtns is on. Each line break
// starts a new shortcut, so the text has to keep one shortcut to a line.
constexpr char kTkoKeys[] =
    "S or Enter: finish the measurement\n"
    "N: finish it and start a new measurement with the same trace\n"
    "G: start a new group of disconnected points\n"
    "D: edit the description";

// The buttons several groups share, made by one routine.
RBtn Shared(UINT id)
{
    // Returning the whole description by id keeps caption, tip and glyph alike wherever the button
    // appears. Undo, for example, stands both in the Measurement Edit group and in the quick
    // access bar.
    switch (id) {
    case RDoxEdCmd::Undo:
        return {RDoxEdCmd::Undo, "Undo", "Undo Last Change (Backspace or Ctrl+Z)",
                "Takes back the last change to the measurement or annotation you are working on, one step at a "
                "time.",
                "\u21B6", kKeyTitle, "Pressing the 'Backspace' key  or Ctrl+Z will also invoke this command"};
    case RDoxEdCmd::Cancel:
        return {RDoxEdCmd::Cancel, "Cancel", "Cancel Changes to Measurement (Esc)",
                "Throws away every change made since you began working on the measurement or annotation; a new "
                "one is dropped.",
                "\u2716", kKeyTitle, "Pressing the 'Esc' key will also invoke this command"};
    case RDoxEdCmd::EditDesc:
        return {RDoxEdCmd::EditDesc, "Edit\nDescription", "Edit Measurement or Annotation Description (D)",
                "Opens the description of the selected measurement or annotation, or the text of a text "
                "annotation, for editing.",
                "\u270E", kKeyTitle, "Pressing the \"D\" key will also invoke this command"};
    case RDoxEdCmd::Select:
        return {RDoxEdCmd::Select, "Select", "Select (S)",
                "Finishes the current measurement and returns to selecting: click a measurement on the drawing "
                "to work on it.",
                "\u2196", kKeyTitle, "Pressing the \"S\" key will also invoke this command"};
    case RDoxEdCmd::MultSel:
        return {RDoxEdCmd::MultSel, "Multi-\nSelect", "Select Multiple Measurements",
                "Selects several measurements and annotations at once, by clicking them or dragging a rectangle "
                "around them, to change or delete them together.",
                "\u229E"};
    // The measurement list is also what any id without a case of its own gets, with that button's
    // command and not the one asked for. A new shared button therefore needs a case above this one
    // before a page asks for it.
    default:
        return {RCmd::DoxListWnd, "Measurement\nList", "Measurement List Window",
                "Opens the list of every measurement of the project, where you can sort, find and open them.",
                "\u2630"};
    }
}

// Makes nodes and hangs them under their parents in one step. The one thing it remembers between
// calls is the picture colour, so the order of calls decides which colour a button's tile gets,
// and one maker serves the whole tree.
class RMaker {
public:
    RRibbonNode* Add(RRibbonNode& parent, RRibbonNode::Kind kind, UINT id, const char* text)
    {
        // The new node belongs to its parent from here on. The pointer returned is for adding
        // children or setting styles and is good as long as the tree is.
        return parent.AddChild(std::make_unique<RRibbonNode>(kind, id, id, Text(text), Text(text)));
    }
    RRibbonNode* Group(RRibbonNode& page, UINT id, const char* caption, QRgb colour)
    {
        // The colour is kept in the maker, not in the group: it applies to each picture made until
        // the next Group or SetColour call. Fill a group completely before opening the next one,
        // or its later buttons take the other group's colour.
        m_colour = colour;
        return Add(page, RRibbonNode::KindGroup, id, caption);
    }
    RRibbonNode* Button(RRibbonNode& parent, const RBtn& b, bool large = true,
                        RRibbonNode::Kind kind = RRibbonNode::KindButton)
    {
        RRibbonNode* node = Add(parent, kind, b.id, b.caption);
        // Buttons are large unless the caller says otherwise; Tool passes false and so gives the
        // small form used in tool groups, the quick access bar and the right-hand buttons.
        if (large)
            node->ModifyStyle(RRibbonNode::StyleLarge, 0);
        node->SetTip({Text(b.title), Text(b.text), Text(b.footerTitle), Text(b.footerText)});
        // The picture is made now, with the colour current at this moment; a later SetColour does
        // not change it.
        node->SetIcon(Picture(b.id, b.glyph));
        return node;
    }
    RRibbonNode* Tool(RRibbonNode& parent, const RBtn& b) { return Button(parent, b, false); }
    // Differs from Button in the node kind alone: the tip, the picture and the large size are made
    // the same way.
    RRibbonNode* Color(RRibbonNode& parent, const RBtn& b) { return Button(parent, b, true, RRibbonNode::KindColor); }
    // Carries no command and no text; Text turns the null pointer into an empty string.
    void Separator(RRibbonNode& parent) { Add(parent, RRibbonNode::KindSeparator, 0, nullptr); }
    RRibbonNode* Item(RRibbonNode& parent, UINT id, const char* caption, const char* description = nullptr,
                      const char* glyph = nullptr)
    {
        RRibbonNode* item = Add(parent, RRibbonNode::KindMenuItem, id, caption);
        item->SetDescription(Text(description));
        // Without a glyph the item gets no picture at all, not even the command's own. Button
        // differs here: it calls Picture for each button and so finds the icon by id.
        if (glyph)
            item->SetIcon(Picture(id, glyph));
        return item;
    }
    RRibbonNode* Control(RRibbonNode& parent, RRibbonNode::Kind kind, UINT id, int width, const char* title,
                         const char* text, const char* footerTitle = nullptr, const char* footerText = nullptr)
    {
        // The title serves twice, as the node's text and as the heading of its tip. No picture is
        // set, since these nodes are fields, displays and lists.
        RRibbonNode* node = Add(parent, kind, id, title);
        // In pixels, already scaled to the screen by FromSettings.
        node->SetCtrlWidth(width);
        node->SetTip({Text(title), Text(text), Text(footerTitle), Text(footerText)});
        return node;
    }

    // For the parts that are not made of groups, namely the file menu, the quick access bar and
    // the right-hand buttons. They would otherwise go on with the colour of whatever was built
    // before them.
    void SetColour(QRgb colour) { m_colour = colour; }
    // The command's own picture; a lettered tile for a command that has none.
    QIcon Picture(UINT id, const char* glyph) const
    {
        const QIcon icon = GetCmdIcon(int(id));
        return icon.isNull() ? MakeRibbonIcon(Text(glyph), m_colour) : icon;
    }

private:
    // Holds until the first Group or SetColour call.
    QRgb m_colour = kFile;
};

// Given to both the drawing field and the list button next to it, so that the pair shows the same
// tip.
constexpr char kDwgTipText[] =
    "The drawing on screen. The drawing list beside it holds the drawings of the project in alphabetical "
    "order; choose one to open it.";
constexpr char kDwgKeys[] = "The Page Up and Page Down keys step to the previous and next drawing";
// Shared in the same way by the page field and its list button. It promises that a typed number
// and Enter go to the page, which CSbvRibbonBar::OnPageTyped carries out, so the two have to stay
// in step.
constexpr char kPageTipText[] =
    "The page of the drawing on screen. Type a page number and press Enter to go to that page, or choose it "
    "from the page list.";
constexpr char kPageKeys[] = "The Up and Down Arrow keys step to the previous and next page";

// Takes from the options both the widths of its fields and displays and the choice of takeoff
// buttons. The rest of the page is the same for each user.
void MakeHome(RMaker& m, RRibbonNode& page, const RRibbonLayoutOpts& opts)
{
    RRibbonNode* project = m.Group(page, 7514, "Project", kProject);
    // New has to stay the leftmost and Edit the rightmost button of this group:
    // CSbvRibbonBar::GetProjCtlRect spans from one to the other to place the project list.
    m.Button(*project, {RCmd::NewProject, "New", "Add New Project",
                        "Creates a new project with its own folder for drawings.", "+"});
    // The node is kept because the menu hangs under it. The button's own command is ProjList,
    // while the menu's first item carries ProjListOpen, so the two can be told apart.
    RRibbonNode* open = m.Button(*project, {RCmd::ProjList, "Open", "Open Project",
                                            "Opens another project from the list of projects; the arrow offers the "
                                            "project tree and opening a drawing file.",
                                            "\u25A4"});
    m.Item(*open, RCmd::ProjListOpen, "Open Project via List");
    m.Item(*open, RCmd::ProjTree, "Open Project via Tree");
    m.Item(*open, RCmd::OpenDwgFile, "Open Drawing File");
    m.Button(*project, {RCmd::ProjProps, "Edit", "Edit Project Properties",
                        "Changes the description, folder and other properties of the open project.", "\u270E"});

    RRibbonNode* nav = m.Group(page, 7506, "Navigation", kNavigate);
    // Navigation is split into three tool groups of small controls: the zoom and history buttons
    // here, then the drawing field and the page field, each with its list button.
    RRibbonNode* top = m.Add(*nav, RRibbonNode::KindToolGroup, 7511, "Top");
    m.Tool(*top,
           {CRWndDwg::CmdZoomIn, "Zoom In", "Zoom In", "Shows the drawing larger, about the centre of the window.", "+",
            "Zoom using the Mouse Wheel", "You can also zoom in by rolling the mouse wheel forward"});
    m.Tool(*top, {CRWndDwg::CmdZoomOut, "Zoom Out", "Zoom Out", "Shows more of the drawing, smaller.", "\u2212",
                  "Zoom using the Mouse Wheel", "You can also zoom out by rolling the mouse wheel backwards"});
    m.Tool(*top, {CRWndDwg::CmdZoomFull, "Zoom Full", "Zoom Full View (F)",
                  "Fits the whole page of the drawing in the window.", "F", kKeyTitle,
                  "Pressing the \"F\" key will also invoke this command"});
    m.Tool(*top, {CRWndDwg::CmdZoomRect, "Zoom Rectangle", "Zoom Rectangle (R)",
                  "Drag a rectangle on the drawing: the window zooms to show it.", "R", kKeyTitle,
                  "Pressing the \"R\" key will also invoke this command"});
    m.Tool(*top, {CRWndDwg::CmdBirdsEye, "Bird's-eye View", "Bird's Eye View",
                  "Opens a small view of the whole page with the part on screen marked; drag the mark to move "
                  "about.",
                  "\u25C9"});
    // Back and Forward follow the views visited, as their tips say. Stepping through the drawings
    // in order is left to the keys named in the tip of the drawing field.
    m.Tool(*top, {RCmd::Back, "Previous Drawing", "Previous Drawing (<-)",
                  "Goes back to the drawing and view you were looking at before.", "\u25C0", kKeyTitle,
                  "Pressing the Left Arrow key will also invoke this command"});
    m.Tool(*top, {RCmd::Forward, "Next Drawing", "Next Drawing (->)", "Goes forward again after going back.", "\u25B6",
                  kKeyTitle, "Pressing the Right Arrow key will also invoke this command"});
    RRibbonNode* dwg = m.Add(*nav, RRibbonNode::KindToolGroup, 7509, "Drawing");
    // The field shows the name kept by SetCurDwgText. It is made read-only because another drawing
    // is chosen from the list, not by typing; Control returns the node so that the style can be
    // added in the same statement.
    m.Control(*dwg, RRibbonNode::KindField, RRibbonId::DwgField, opts.dwgWidth, "Current Drawing", kDwgTipText,
              kKeysTitle, kDwgKeys)
        ->ModifyStyle(RRibbonNode::StyleReadOnly, 0);
    // The list opens by the rectangle that GetDwgCtlRect takes from the field, not from this
    // button, so the field and its button belong side by side.
    m.Tool(*dwg, {RCmd::DwgList, "Drawing List", "Current Drawing", kDwgTipText, "\u25BE", kKeysTitle, kDwgKeys});
    RRibbonNode* dwgPage = m.Add(*nav, RRibbonNode::KindToolGroup, 7508, "Drawing and Page");
    // Left open for typing, unlike the drawing field: the entered text goes through OnFieldEntered
    // to OnPageTyped. While it is not being edited the field reads, for example, "Page 2 of 5".
    m.Control(*dwgPage, RRibbonNode::KindField, RRibbonId::PageField, opts.pageWidth, "Page Number", kPageTipText,
              kKeysTitle, kPageKeys);
    m.Tool(*dwgPage, {RCmd::PageList, "Page List", "Page Number", kPageTipText, "\u25BE", kKeysTitle, kPageKeys});

    RRibbonNode* tko = m.Group(page, 7530, "Takeoff", kTakeoff);
    m.Button(*tko, Shared(RDoxEdCmd::Select));
    m.Button(*tko, Shared(RDoxEdCmd::MultSel));
    m.Separator(*tko);
    // Either the four kinds of measurement have a button each, or a single button starts one with
    // the trace chosen last. The two sets never show together.
    if (opts.traceBtns) {
        m.Button(*tko,
                 {RDoxEdCmd::NewArea, "Area", "Area Takeoff",
                  "Starts a new area measurement: click the corners of the area.", "\u25A0", kTkoTitle, kTkoKeys});
        m.Button(*tko, {RDoxEdCmd::NewCount, "Count", "Count Takeoff",
                        "Starts a new count: click each item to count it.", "\u25CF", kTkoTitle, kTkoKeys});
        m.Button(*tko, {RDoxEdCmd::NewLength, "Length", "Length Takeoff",
                        "Starts a new length measurement: click the points along the run.", "\u2501", kTkoTitle,
                        kTkoKeys});
        m.Button(*tko, {RDoxEdCmd::NewPerimeter, "Perimeter", "Perimeter Takeoff",
                        "Starts a new perimeter measurement: click the corners; the outline closes by itself.",
                        "\u25A1", kTkoTitle, kTkoKeys});
    } else {
        m.Button(*tko, {RDoxEdCmd::NewTko, "New\nMeasurement", "Start New Measurement (N)",
                        "Starts a new measurement with the trace chosen last.", "\u271A", kKeyTitle,
                        "Pressing the \"N\" key will also invoke this command"});
    }
    // This button and the next two each follow a setting of their own. With the fallbacks in
    // FromSettings the two-point line and rectangle are there and the one-point line is not.
    if (opts.twoPtLine) {
        m.Separator(*tko);
        m.Button(*tko, {RDoxEdCmd::Add2PtLines, "2 Point\nLine", "Two Point Line Takeoff (2)",
                        "Each pair of clicks adds one separate line to the measurement.", "2", kKeyTitle,
                        "Pressing the \"2\" key will also invoke this command"});
    }
    if (opts.twoPtRect)
        m.Button(*tko, {RDoxEdCmd::Add2PtRects, "2 Point\nRect", "Two Point Rectangle Takeoff (4)",
                        "Each pair of clicks adds a rectangle with those opposite corners.", "4", kKeyTitle,
                        "Pressing the \"4\" key will also invoke this command"});
    if (opts.onePtLine)
        m.Button(*tko, {RDoxEdCmd::OnePtLines, "1 Point\nLine", "One Point Line Takeoff",
                        "Each click adds a line from the last point of the measurement.", "1"});
    // Added whatever the options say, so the takeoff group has this button and the polar mode with
    // any mix of settings.
    m.Button(*tko, {RDoxEdCmd::AddDisconnectedPt, "Disconnected\nPoint", "Add Disconnected Points (G)",
                    "The next point starts a new group of points that is not joined to the last one.", "\u2234",
                    kKeyTitle, "Pressing the \"G\" key will also invoke this command"});
    m.Separator(*tko);
    m.Button(*tko, {RDoxEdCmd::PolarMode, "Polar\nMode", "Polar Mode",
                    "Switches snapping on or off: points snap to the polar angles and to the lines of the drawing.",
                    "\u2220", "Snap Angles", "Pressing the \"P\" key snaps to the polar angles"});

    RRibbonNode* edit = m.Group(page, 7504, "Measurement Edit", kEdit);
    // Undo and Cancel come from Shared, so a change to their tips there reaches the quick access
    // bar as well.
    m.Button(*edit, Shared(RDoxEdCmd::Undo));
    m.Button(*edit, Shared(RDoxEdCmd::Cancel));
    m.Button(*edit, {RDoxEdCmd::AddPts, "Add\nPoints", "Add Measurement Points (A)",
                     "Adds points at the end of the selected measurement.", "+", kKeyTitle,
                     "Pressing the \"A\" key will also invoke this command"});
    // As with Open, the button keeps its own command and the arrow offers two others. The regular
    // and advanced items have separate ids, so the handler knows which way was asked for.
    RRibbonNode* points = m.Button(*edit, {RDoxEdCmd::EditPts, "Edit\nPoints", "Edit Measurement Points (E)",
                                           "Drag the points of the selected measurement to move them; the arrow picks "
                                           "regular or advanced editing.",
                                           "\u2022", kKeyTitle,
                                           "Pressing the \"E\" key will also invoke this command"});
    m.Item(*points, RDoxEdCmd::EditPtsRegular, "Edit points with Regular editing");
    m.Item(*points, RDoxEdCmd::EditPtsAdvanced, "Edit points with Advanced editing");
    m.Button(*edit, {RDoxEdCmd::MoveCopy, "Move/\nCopy", "Move or Copy Measurements (M)",
                     "Drags the selected measurements to another place; hold Ctrl to copy them.", "\u2725", kKeyTitle,
                     "Pressing the \"M\" key will also invoke this command"});

    RRibbonNode* scale = m.Group(page, 7516, "Scale", kScale);
    RRibbonNode* scaleTop = m.Add(*scale, RRibbonNode::KindToolGroup, 7524, "Scale Top");
    // A display only shows text: GetFieldText answers it with the scale last given to
    // SetScaleText. That call sets the scope too and refreshes both displays, so the upper and the
    // lower one change together.
    m.Control(*scaleTop, RRibbonNode::KindDisplay, RRibbonId::ScaleDisplay, opts.scaleWidth, "Scale Display",
              "The scale of the selected measurement, or of the page on screen.");
    // The same command as Drawing Scale on the Drawing page, here as a small button with a caption
    // of its own. Its tip repeats the text used there, so edit the two together.
    m.Tool(*scaleTop, {CRWndDwg::CmdDwgScale, "Set Drawing Scale", "Set Drawing Scale",
                       "Sets the scale of the page from a known dimension or a standard scale.", "\u2194",
                       kScalingTips, kScalingText});
    RRibbonNode* scaleBottom = m.Add(*scale, RRibbonNode::KindToolGroup, 7518, "Scale Bottom");
    m.Control(*scaleBottom, RRibbonNode::KindDisplay, RRibbonId::ScopeDisplay, opts.scaleWidth, "Scale Scope",
              "Where the scale applies: the whole drawing, this page, or a detail scale's area.");
}

void MakeView(RMaker& m, RRibbonNode& page, const RRibbonLayoutOpts& opts)
{
    // The separators split this long group by subject: extra panels and drawing windows, the
    // measurement list and worksheet, the project and drawing lists, the issue list and the
    // legend.
    RRibbonNode* show = m.Group(page, 7562, "Show Window", kView);
    m.Button(*show, {RCmd::AddCtrlPanel, "Add Control\nPanel", "Add Control Panel",
                     "Shows another control panel at the side of the window.", "\u25A5"});
    m.Button(*show, {RCmd::ExtraDwgWnd, "Extra Drawing\nWindow", "Open Extra Drawing Window",
                     "Opens a second drawing window, to look at another drawing while you work.", "\u2750"});
    m.Separator(*show);
    // This id has no case in Shared and is answered by its default branch.
    m.Button(*show, Shared(RCmd::DoxListWnd));
    m.Button(*show, {RCmd::ItemTreeWnd, "Quantity\nWorksheet", "Quantity Worksheet Window",
                     "Opens the quantity worksheet, where measurements are assigned to estimate items.", "\u25A6"});
    m.Separator(*show);
    m.Button(*show, {RCmd::ProjListWnd, "Project\nList", "Project List Window",
                     "Opens the window listing every project.", "P"});
    m.Button(*show, {RCmd::DwgListWnd, "Drawing\nList", "Drawing List Window",
                     "Opens the window listing the drawings of the project.", "D"});
    m.Separator(*show);
    m.Button(*show, {RCmd::IssueListWnd, "Issue\nList", "Issue List Window",
                     "Opens the list of issues raised on the drawings.", "!"});
    m.Separator(*show);
    // This one is a command of the drawing window, as its CRWndDwg id shows, while the buttons
    // before it use ids of the program's own commands.
    m.Button(*show, {CRWndDwg::CmdLegend, "Drawing\nLegend", "Show/Hide the Drawing Legend",
                     "Shows or hides the legend of the traces used on the page.", "L"});

    RRibbonNode* clipboard = m.Group(page, 7564, "Clipboard", kView);
    m.Button(*clipboard,
             {CRWndDwg::CmdCopyView, "Copy\nCurrent View", "Copy View to Clipboard",
              "Copies the part of the drawing on screen, with its measurements, to the clipboard as a picture.", "C"});
    m.Button(*clipboard, {CRWndDwg::CmdShareExport, "Share\nExport", "Share Export",
                          "Writes the selected measurements and annotations to a file to share with another user.",
                          "\u21F2"});
    // A group with one button need not be kept in a variable. The inner call is finished before
    // Button runs, so the group's colour is already set when the picture is made.
    m.Button(*m.Group(page, 7566, "Refresh", kView),
             {RCmd::RefreshAll, "Refresh\nProject", "Refresh Project",
              "Reads the project again, with the changes other users have made.", "\u21BB"});
    // The whole group is left out when the option is off, so no empty group remains. The option
    // comes from IsDideduRegistered and not from a look setting of the user.
    if (opts.bridge) {
        RRibbonNode* bridge = m.Group(page, 7568, "Veltrano Bridge", kView);
        m.Button(*bridge, {RCmd::StartBridge, "Start\nBridge", "Start Bridge",
                           "Hands the project to the estimating program through its bridge.", "\u21C4"});
        m.Button(*bridge, {RCmd::HideAssigned, "Hide\nAssigned", "Hide Assigned",
                           "Hides the measurements that are already assigned to the estimate, or shows them again.",
                           "\u25CC"});
    }
}

// Uses the options for the batch import button alone. The colour changes on the way: scale and
// pattern search have their own, and the Compare group between them names the drawing colour
// again.
void MakeDrawing(RMaker& m, RRibbonNode& page, const RRibbonLayoutOpts& opts)
{
    RRibbonNode* props = m.Group(page, 7581, "Properties", kDrawing);
    m.Button(*props, {RCmd::DwgProps, "Drawing\nProperties", "Drawing Properties",
                      "Changes the description, file and other properties of the drawing.", "\u2139"});
    m.Button(*props, {CRWndDwg::CmdImgEnh, "Image\nEnhancement", "Image Enhancement",
                      "Makes faint or noisy scans easier to read on screen.", "\u2600"});
    m.Button(*props,
             {CRWndDwg::CmdRename, "Rename\nDrawing", "Rename Drawing (F2)", "Gives the drawing or page a new name.",
              "Ab", kKeyTitle, "Pressing the 'F2' key will also invoke this command"});
    // Here the first menu item repeats the button's command, so a press on the button and the item
    // Save as TIFF File do the same thing. Converting is found in the menu alone.
    RRibbonNode* tiff = m.Button(*props, {RCmd::SaveAsTiff, "Save as\nTIFF", "Save as TIFF / Convert to TIFF",
                                          "Saves the page as a TIFF file, or converts the drawing to TIFF for faster "
                                          "display.",
                                          "T"});
    m.Item(*tiff, RCmd::SaveAsTiff, "Save as TIFF File");
    m.Item(*tiff, RCmd::ConvertToTiff, "Convert to TIFF File");

    RRibbonNode* add = m.Group(page, 7582, "Add Drawings", kDrawing);
    m.Button(*add, {RCmd::ScanDwgs, "Scan for\nDrawings", "Scan for Drawings",
                    "Adds the drawing files of the project folder that are not in the project yet.", "S"});
    m.Button(*add, {RCmd::GenerateGridDwg, "Generate\nGrid Dwg", "Generate Grid Drawing",
                    "Makes a blank drawing with a grid, for sketching quantities without a plan.", "#"});
    m.Button(*add, {RCmd::ImportZip, "Import\nfrom Zip", "Import from Zip File",
                    "Adds the drawings held in a zip file.", "Z"});
    // Off unless the setting turns it on: FromSettings passes false as the fallback.
    if (opts.batchImport)
        m.Button(*add, {RCmd::BatchImport, "Batch\nImport", "Batch Import",
                        "Imports many drawing files at once and names them.", "\u21CA"});

    RRibbonNode* rotate = m.Group(page, 7584, "Rotate", kDrawing);
    // One button for both directions, so the footer has to explain the keys: a turn of 270 degrees
    // one way is the same as 90 degrees the other way.
    m.Button(*rotate, {RCmd::RotateDwg, "Rotate\nDrawing", "Rotate Drawing (O) (Shift/O)",
                       "Turns the drawing on screen.", "\u21BB", kKeysTitle,
                       "Pressing the \"O\" key rotates the drawing by 90 degrees; Shift+O by 270 degrees"});
    m.Button(*rotate, {RCmd::RotateGroup, "Rotate\nGroup", "Rotate a Group of Drawings",
                       "Turns every page of the drawing, or every drawing of the project.", "\u21BA"});

    RRibbonNode* scale = m.Group(page, 7594, "Scale", kScale);
    // Unlike the small button on the Home page this one is large, with Detail Scales beside it for
    // areas of the page that have a scale of their own.
    m.Button(*scale, {CRWndDwg::CmdDwgScale, "Drawing\nScale", "Set Drawing Scale",
                      "Sets the scale of the page from a known dimension or a standard scale.", "\u2194", kScalingTips,
                      kScalingText});
    m.Button(*scale, {CRWndDwg::CmdDetScales, "Detail\nScales", "Set Detail Scales",
                      "Gives areas of the page that are drawn at another scale their own scale.", "\u2195",
                      kScalingTips, kScalingText});

    m.Button(*m.Group(page, 7596, "Compare", kDrawing),
             {RCmd::CompareToNewDwg, "Compare to\nNew Drawing", "Compare to New Drawing",
              "Shows the differences between this drawing and a newer version of it.", "\u2260"});

    RRibbonNode* search = m.Group(page, 7598, "Pattern Search", kSearch);
    m.Button(*search, {RCmd::PSrchStart, "Start/\nResume", "Start or Continue a Pattern Search",
                       "Finds the places on the drawings that look like a symbol you choose.", "\u25B6"});
    m.Separator(*search);
    // The search areas are drawn with annotation commands of the editor, while the button that
    // shows or hides them sends a command of the drawing window.
    m.Button(*search, {RDoxEdCmd::AddAnoPSrchRect, "Add Search\nRectangle", "Add Search Rectangle",
                       "Drag a rectangle around the part of the drawing to search.", "\u25AD"});
    m.Button(*search, {RDoxEdCmd::AddAnoPSrchPoly, "Add Search\nPolygon", "Add Search Polygon",
                       "Click the corners of the part of the drawing to search.", "\u25C7"});
    m.Button(*search, {CRWndDwg::CmdPSrchShow, "Show Search\nAreas", "Show/Hide Pattern Search Areas",
                       "Shows or hides the areas a pattern search looks in.", "\u25CE"});
}

void MakeAnnotate(RMaker& m, RRibbonNode& page, const RRibbonLayoutOpts& opts)
{
    RRibbonNode* select = m.Group(page, 7601, "Select", kAnnotate);
    // Written out here instead of taken from Shared because the tip speaks of annotations where
    // the shared one speaks of measurements. Command, caption and glyph are the same, so a change
    // to one of those has to be made in both places.
    m.Button(*select, {RDoxEdCmd::Select, "Select", "Select (S)",
                       "Finishes the annotation you are drawing and returns to selecting: click an annotation to "
                       "change it.",
                       "\u2196", kKeyTitle, "Pressing the \"S\" key will also invoke this command"});
    m.Button(*select, Shared(RDoxEdCmd::MultSel));

    RRibbonNode* kinds = m.Group(page, 7602, "Start New Annotation", kAnnotate);
    // Each button of this group has a command id of its own; the kind of annotation is told by the
    // id and by nothing else in the node.
    m.Button(*kinds,
             {RDoxEdCmd::AddAnoText, "Text", "Add Text Annotation", "Click where the text goes, then type it.", "T"});
    m.Button(*kinds, {RDoxEdCmd::AddAnoLine, "Line", "Add Line Annotation", "Click the points of a line.", "\u2571"});
    m.Button(*kinds, {RDoxEdCmd::AddAnoRect, "Rectangle", "Add Rectangle Annotation", "Drag a rectangle.", "\u25AD"});
    m.Button(*kinds,
             {RDoxEdCmd::AddAnoOval, "Oval", "Add Oval Annotation", "Drag the rectangle the oval fills.", "\u25EF"});
    m.Button(*kinds, {RDoxEdCmd::AddAnoPoly, "Polygon", "Add Polygon Annotation",
                      "Click the corners of a closed shape.", "\u25B3"});
    m.Button(*kinds, {RDoxEdCmd::AddAnoScrb, "Freehand", "Add Freehand Annotation", "Draw with the mouse button held.",
                      "\u223F"});
    m.Button(*kinds, {RDoxEdCmd::AddAnoCloud, "Cloud", "Add Cloud Annotation", "Click the corners of a revision cloud.",
                      "\u2601"});
    m.Button(*kinds, {RDoxEdCmd::AddAnoHiLt, "Highlight", "Add Highlight Annotation",
                      "Drag a see-through band over the part to mark.", "\u25AC"});
    m.Button(*kinds, {RDoxEdCmd::AddAnoHLnk, "Hyperlink", "Add Hyperlink Annotation",
                      "Marks a place that opens another drawing, a file or a web page when clicked.", "\u21AA"});
    m.Button(*kinds, {RDoxEdCmd::AddAnoDim, "Dimension", "Add Dimension Annotation",
                      "Click two points: the annotation shows the distance between them at the page's scale.",
                      "\u21A6"});

    RRibbonNode* props = m.Group(page, 7604, "Properties", kAnnotate);
    // The two colour buttons use the ids that StoreAnoColor refreshes. A colour chosen in one
    // reaches OnColorChosen, which stores it and then posts the same id as the command.
    m.Color(*props, {RRibbonId::TextColor, "Text/Line\nColor", "Change Text/Foreground Color",
                     "Colours the text and lines of the selected annotations; the arrow offers the colours.", "A"});
    m.Color(*props, {RRibbonId::BkColor, "Background\nColor", "Change Background Color",
                     "Fills the selected annotations with a colour; the arrow offers the colours.", "\u25A7"});
    m.Button(*props, Shared(RDoxEdCmd::EditDesc));
    m.Button(*props, {RDoxEdCmd::AnoFontSz, "Font\nSizing", "Dynamic Font Sizing On/Off",
                      "Lets the text of a text annotation grow and shrink with the annotation's box.", "Aa"});
    m.Button(*props, {RDoxEdCmd::AnoArrows, "Arrow\nHeads", "Set Arrow Appearance",
                      "Puts arrow heads on the ends of a line annotation.", "\u2192"});
    m.Add(*props, RRibbonNode::KindLabel, 0, "");
    // The labels come first as one run and their controls follow as another, both in the order
    // line width, transparency, layer. Moving a control means moving its label too.
    m.Add(*props, RRibbonNode::KindLabel, 7614, "Line Width:");
    m.Add(*props, RRibbonNode::KindLabel, 7616, "Transparency");
    m.Add(*props, RRibbonNode::KindLabel, 7618, "Layer:");
    // Editable, so a width can be typed as well as picked from the 30 that FillList offers. Typed
    // text is stored by OnFieldEntered, a picked one by OnListChosen.
    m.Control(*props, RRibbonNode::KindList, RRibbonId::Thickness, opts.thicknessWidth, "Select Line Thickness",
              "The width of the lines of the selected annotations, in pixels.")
        ->ModifyStyle(RRibbonNode::StyleEditable, 0);
    // Made by hand because Control creates plain nodes, and the slider needs the class whose
    // CreateButton builds a real slider.
    auto slider = std::make_unique<CExtRibbonNodeSlider>(RRibbonId::Transparency, QStringLiteral("Transparency"));
    // Positions run from 0 to 254 and GetTransparency adds 1, which gives the values 1 to 255.
    // Change the range and that conversion together.
    slider->TotalRange = 254;
    // Replaces the class's default of 50, so that the slider is as wide as the layer list; at 96
    // dots per inch both are 192 pixels.
    slider->ControlExtent = opts.layerWidth;
    slider->SetTip({QStringLiteral("Set Annotation Transparency"),
                    QStringLiteral("How much of the drawing shows through the selected annotations."), {}, {}});
    // The node goes to the group here and the local pointer is empty afterwards, so all its
    // settings have to be made above this line.
    props->AddChild(std::move(slider));
    // The style sorts the rows, so a row's place says nothing about its layer. OnListChosen
    // therefore reads the ID from the data of the chosen row.
    m.Control(*props, RRibbonNode::KindList, RRibbonId::Layer, opts.layerWidth, "Select Layer",
              "The layer of the selected annotations. Choosing a layer that is not visible hides the annotation.")
        ->ModifyStyle(RRibbonNode::StyleSorted, 0);
}

// Takes no options, so this page is the same for each user.
void MakeSettings(RMaker& m, RRibbonNode& page)
{
    m.Button(*m.Group(page, 7682, "Preferences", kSettings),
             {RCmd::UserPrefs, "User\nPreferences", "Set User Preferences",
              "Sets how the program looks and behaves for you: drawing, takeoff, printing and more.", "\u2699"});
    RRibbonNode* stds = m.Group(page, 7684, "Measuring Standards", kSettings);
    // The buttons of this group have captions of two lines, the break written into the text; a new
    // one should keep to that, so that it takes up no more width than its neighbours.
    m.Button(*stds, {RCmd::EditStdTraces, "Edit\nTraces", "Edit Standard Traces",
                     "Edits the office's standard traces: the kinds of measurement with their look and units.", "Tr"});
    m.Button(*stds, {RCmd::EditStdScales, "Edit\nScales", "Edit Standard Scales",
                     "Edits the list of standard scales offered.", "\u2194"});
    m.Button(*stds, {RCmd::EditStdExts, "Edit\nExtensions", "Edit Standard Extensions",
                     "Edits the extensions that add quantities to measurements.", "X"});
    m.Button(*stds, {RCmd::EditStdBidCodes, "Edit\nBidcodes", "Edit Standard Bid Codes",
                     "Edits the bid codes items are filed under.", "#"});
    m.Button(*stds, {RCmd::EditStdLayers, "Edit\nLayers", "Edit Standard Layers",
                     "Edits the layers measurements and annotations can be put on.", "\u2261"});
    m.Button(*stds, {RCmd::EditPtSyms, "Point\nSymbols", "Edit Point Symbols",
                     "Edits the symbols that mark counted points.", "\u2731"});
    m.Button(*stds, {RCmd::EditBrkdnCats, "Work\nBreakdown", "Edit Work Breakdown Categories",
                     "Edits the categories the quantity worksheet breaks the work into.", "WB"});
    // Shown even when the batch import button on the Drawing page is switched off, since the
    // option is not passed to this page.
    RRibbonNode* batch = m.Group(page, 7686, "Batch Import Standards", kSettings);
    m.Button(*batch, {RCmd::EditNameMappings, "Edit Name\nMappings", "Edit Name Mappings",
                      "Edits how the names of imported drawing files become drawing names.", "\u21C4"});
    m.Button(*batch, {RCmd::EditTextSubst, "Edit Text\nSubstitution", "Edit Text Substitution",
                      "Edits the texts replaced in the names of imported drawings.", "ab"});
    RRibbonNode* transfer = m.Group(page, 7688, "Import/Export Standards", kSettings);
    // Export and import form a pair: the file written by the first is what another office reads
    // with the second.
    m.Button(*transfer, {RCmd::ExportStds, "Export\nStandards", "Export Standards",
                         "Writes the office's standards to a file to share with another office.", "\u21E7"});
    m.Button(*transfer, {RCmd::ImportStdsFrom, "Import\nStandards", "Import Standards",
                         "Reads standards from a file of another office.", "\u21E9"});
    m.Button(*m.Group(page, 7690, "Quantity Worksheet", kSettings),
             {RCmd::EditItemBrkdn, "Breakdown\nStructure", "Edit Breakdown Structure",
              "Edits the structure the quantity worksheet's items are arranged in.", "\u229E"});
}

void MakePlanroom(RMaker& m, RRibbonNode& page)
{
    // The page is built whether or not the open project has a plan room: nothing here asks about
    // the project.
    RRibbonNode* group = m.Group(page, 7642, "Planroom", kPlanroom);
    m.Button(*group, {RCmd::DnldMultDwgs, "Download\nMultiple Drawings", "Download Multiple Drawings",
                      "Downloads many drawings of the project's plan room at once.", "\u21E9"});
    m.Button(*group, {RCmd::RefreshPlanroom, "Refresh from\nPlanroom", "Refresh from Planroom",
                      "Brings the project's drawing list up to date with its plan room.", "\u21BB"});
}

void MakeFileMenu(RMaker& m, RRibbonNode& root)
{
    // The menu has no groups to set a colour. Without this call its pictures would be made in the
    // colour of the Planroom page, which is built just before it.
    m.SetColour(kFile);
    RRibbonNode* file = m.Add(root, RRibbonNode::KindFileMenu, 0, "File");
    // Items that only open a submenu have no command and take 0 as their id.
    RRibbonNode* recent = m.Item(*file, 0, "Recent Projects", "Recently opened projects", "\u25F7");
    // CSbvRibbonBar::ExpandMenuItem looks for this id and puts the recent projects in its place.
    // The text is what remains to be shown when there are none, so the item must keep both its id
    // and its wording.
    m.Item(*recent, RRibbonId::RecentPlaceholder, "Recently used projects will be displayed here");
    m.Separator(*file);
    m.Item(*file, RCmd::FileSave, "Save...", "Save current drawing to project...", "\u2713");
    // The doubled ampersand shows as a single one, since a lone one in a menu text marks the
    // access key.
    RRibbonNode* backup = m.Item(*file, 0, "Project Backup && Restore", "Backup and restore projects", "B");
    m.Item(*backup, RCmd::ProjBackup, "Backup project...", "Backup all the takeoff and other project information");
    m.Item(*backup, RCmd::ProjBackupZip, "Backup and zip project...",
           "Backup project and zip it up with drawing files");
    m.Item(*backup, RCmd::ProjRestore, "Restore project...",
           "Restore a project that was backed up or backed up and zipped");
    RRibbonNode* print = m.Item(*file, 0, "Print", "Print drawings and set printing options", "P");
    m.Item(*print, RCmd::Print, "Print current drawing...");
    // Items can be nested further: this one sits inside Print and has its own entries below it, in
    // a third level of the menu.
    RRibbonNode* batch = m.Item(*print, 0, "Batch Printing", "Print multiple drawings");
    m.Item(*batch, RCmd::BchPrtAddCurrent, "Add current drawing to queue");
    m.Item(*batch, RCmd::BchPrtAddList, "Add drawings via list...");
    m.Item(*batch, RCmd::BchPrtDfltPrinter, "Edit Default Printer Configuration...");
    m.Item(*batch, RCmd::BchPrtPrintQueue, "Print drawings in queue");
    m.Item(*batch, RCmd::BchPrtEditQueue, "Edit/review printing queue");
    m.Item(*print, RCmd::PrintSetup, "Printer Setup...");
    // The null stands for the missing description, so that the glyph after it can still be given.
    m.Item(*file, RCmd::PurgeDwgs, "Purge unused drawings...", nullptr, "\u2702");
    RRibbonNode* admin = m.Item(*file, 0, "Administration", "Set up user-specific information", "\u2699");
    m.Item(*admin, RCmd::UserID, "Set user ID...", "When sharing a database, this keeps your preferences separate");
    // Separators work inside a submenu as they do in a group, since Separator takes any node as
    // the parent.
    m.Separator(*admin);
    m.Item(*admin, RCmd::ProxySettings, "Network proxy settings...");
    m.Separator(*admin);
    m.Item(*admin, RCmd::StdSecSetup, "Standards Security Setup...");
    RRibbonNode* help = m.Item(*file, 0, "Help", "Help, support and training resources", "?");
    m.Item(*help, RCmd::HelpIndex, "Corvada Help");
    m.Item(*help, RCmd::SupportCenter, "Visit the Support Center");
    m.Item(*help, RCmd::TrainingGuide, "Display Online Training Guide");
    m.Item(*help, RCmd::TrainingVideos, "Watch Training Videos...");
    m.Item(*help, RCmd::TipOfDay, "Tip of the Day");
    m.Item(*help, RCmd::OnlineDemo, "Join an Online Demonstration...");
    m.Item(*help, RCmd::SupportSession, "Join a Support Session...");
    m.Item(*help, RCmd::LearnFeatures, "Learn about Corvada Features...");
    m.Item(*help, RCmd::NotifyMessages, "Display Notification Messages...");
    m.Item(*help, RCmd::VisitForum, "Visit the Veltrano Forum...");
    m.Separator(*help);
    // The same command stands among the right-hand buttons, so the About box can be opened without
    // going through the menu.
    m.Item(*help, RCmd::About, "About the Application...");
    m.Item(*file, RCmd::CheckUpdates, "Check for Software Updates...", nullptr, "\u21BB");
    m.Separator(*file);
    m.Item(*file, RCmd::Exit, "Close the application", nullptr, "\u2716");
}

void MakeQuickAccess(RMaker& m, RRibbonNode& root)
{
    // The edit colour for the five shared buttons. On the Home page Select and Multi-Select use
    // the takeoff colour instead, so a lettered tile, where a command has no icon, can differ in
    // colour between the two places.
    m.SetColour(kEdit);
    RRibbonNode* quick = m.Add(root, RRibbonNode::KindQuickAccess, 0, "Quick Access");
    // Each id in this list needs a case of its own in Shared; one without it would appear here as
    // the measurement list.
    for (UINT id : {RDoxEdCmd::Undo, RDoxEdCmd::Cancel, RDoxEdCmd::Select, RDoxEdCmd::MultSel, RDoxEdCmd::EditDesc})
        m.Tool(*quick, Shared(id));
    // Back to the file colour, because printing belongs to the file menu. The change has to come
    // before the button is made, as its picture takes the colour at that moment.
    m.SetColour(kFile);
    m.Tool(*quick, {RCmd::Print, "Print", "Print Current Drawing", "Prints the drawing on screen.", "P"});
}

void MakeRightButtons(RMaker& m, RRibbonNode& root)
{
    m.SetColour(kFile);
    // The node has no caption of its own; its two small buttons bring theirs, in the colour set
    // above.
    RRibbonNode* right = m.Add(root, RRibbonNode::KindRightButtons, 0, "");
    m.Tool(*right, {RCmd::HelpUsing, "Corvada Help", "Context Help",
                    "Click this button, then the button or window you want to read about.", "?"});
    m.Tool(*right, {RCmd::About, "About the Application", "About the Application",
                    "Shows the program's version and copyright.", "i"});
}

}  // namespace

RRibbonLayoutOpts RRibbonLayoutOpts::FromSettings(int dpiX)
{
    RRibbonLayoutOpts opts;
    // Widths are kept in inches and turned into pixels here. At 96 dots per inch they come to 192,
    // 120, 144, 38 and 192; at 144 to 288, 180, 216, 58 and 288.
    opts.dwgWidth = qRound(2.0 * dpiX);
    opts.pageWidth = qRound(1.25 * dpiX);
    opts.scaleWidth = qRound(1.5 * dpiX);
    opts.thicknessWidth = qRound(0.4 * dpiX);
    opts.layerWidth = qRound(2.0 * dpiX);
    CSbvPrefs* prefs = GetAppPrefs();
    // Without preferences the widths are already worked out, and the button switches keep the
    // values a new options object has.
    if (!prefs)
        return opts;
    const auto flag = [prefs](QLatin1String key, bool fallback) {
        // The value starts as the fallback, so that is the answer whenever ReadBool leaves it
        // untouched. Any stored value other than 0 counts as on.
        int value = fallback ? 1 : 0;
        prefs->ReadBool(key, value);
        return value != 0;
    };
    opts.traceBtns = flag(RPref::Look_TraceBtns, true);
    opts.twoPtLine = flag(RPref::Look_2PtLineBtn, true);
    opts.twoPtRect = flag(RPref::Look_2PtRectBtn, true);
    opts.onePtLine = flag(RPref::Look_1PtLineBtn, false);
    opts.batchImport = flag(RPref::Look_BatchImpBtn, false);
    // Asked of the preferences object directly: this is a question of registration, not a switch
    // stored under a look setting.
    opts.bridge = prefs->IsDideduRegistered();
    return opts;
}

std::unique_ptr<RRibbonNode> MakeRibbonTree(const RRibbonLayoutOpts& opts)
{
    auto root = std::make_unique<RRibbonNode>(RRibbonNode::KindRoot);
    RMaker m;
    // Home has to be the first page added: CSbvRibbonBar opens with page 0 and repaints when page
    // 0 comes to the front, taking it to be Home.
    MakeHome(m, *m.Add(*root, RRibbonNode::KindPage, RRibbonId::PageHome, "Home"), opts);
    MakeView(m, *m.Add(*root, RRibbonNode::KindPage, RRibbonId::PageView, "View"), opts);
    MakeDrawing(m, *m.Add(*root, RRibbonNode::KindPage, RRibbonId::PageDrawing, "Drawing"), opts);
    MakeAnnotate(m, *m.Add(*root, RRibbonNode::KindPage, RRibbonId::PageAnnotate, "Annotate"), opts);
    // This page and the next get no options, so a preference cannot change what they hold.
    MakeSettings(m, *m.Add(*root, RRibbonNode::KindPage, RRibbonId::PageSettings, "Settings"));
    MakePlanroom(m, *m.Add(*root, RRibbonNode::KindPage, RRibbonId::PagePlanroom, "Planroom"));
    // These last three parts hang from the root itself, beside the pages. Each sets its own
    // picture colour first, so their order among themselves does not affect how they look.
    MakeFileMenu(m, *root);
    MakeQuickAccess(m, *root);
    MakeRightButtons(m, *root);
    // The caller becomes the owner of the whole tree. CSbvRibbonBar::BuildRibbon gives the bar a
    // plain pointer to it and passes the ownership on, so the tree has to outlive the bar's use of
    // it.
    return root;
}
