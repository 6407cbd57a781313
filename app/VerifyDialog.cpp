/*
 * Runs the field identification dialog, where the person assigns each of eleven roles to a column
 * of the list. confirm and present copy the proposal and clamp its negative counts to zero.
 * FormActivate then finds a source, picks the viewer's first position and fills every combo with
 * either the field names or one record's values. Prev and next step that position and refill the
 * combos. A combo change writes its index into proposal_.roles through FieldRoles::all and clears
 * roles that clash with it. Finish is held back until the proposal's accepts check approves the
 * roles.
 */
#include "app/VerifyDialog.h"

#include "app/HelpTopics.h"
#include "core/Convert.h"
#include "listio/FieldChecks.h"
#include "listio/ListFormat.h"

#include <array>

namespace quillan {

using platform::ControlKind;
using platform::Geometry;
using platform::ModalResult;

namespace {

const char* instructions =
    "Quillan has attempted to identify several fields in your data file, as shown below.  If "
    "it has done so correctly, click Finish.  Otherwise, use the drop-down lists below to match "
    "the field names with the correct fields in your data base. To clear any field, "
    "double-click on the NAME of the field (not in the box itself.)";
const char* viewerNote = "The fields shown in the drop-down lists are from the first record in "
                         "your file. Use these buttons to view additional data.";
const char* cityNote = "These fields are only needed if you have enough pieces for any 5-digit "
                       "zip code to fill a tray or sack.";
const char* optionalNote =
    "These fields are optional. Identify a tray/sack# field to add tray or sack numbers to your "
    "mailing list, a package# field for package numbers, and an endorsement line field to add "
    "endorsement lines (like ****** 3D 487).";
const char* sortOrderBlankNote = "If left blank, new fields will be added for tray/sack numbers, "
                                 "package numbers, and optional endorsement lines.";

// Each role's combo, its label and where they sit: the input roles in the left column of
// the form, the four output roles in the output frame. In the order of FieldRoles::all.
struct RoleControls {
    const char* combo;
    const char* label;
    const char* caption;
    // An empty parent places the pair on the form itself. "OutputFrame" puts them inside the
    // output group box, with top measured within it.
    const char* parent;
    int top;
};
// Entry i must match FieldRoles::all[i], because column and roleChange use one index for both.
// excludes compares these combo names.
constexpr std::array<RoleControls, 11> roleControls{{
    {"zip", "zipLabel", "a Zip Code field:", "", 140},
    {"zip5", "zip5Label", "a 5-digit Zip Code field", "", 172},
    {"zip4", "zip4Label", "a +4 Zip Code Field", "", 204},
    {"city", "cityLabel", "a City field:", "", 236},
    {"state", "stateLabel", "a State field:", "", 268},
    {"citystate", "cityStLabel", "a \"City, State\" field:", "", 300},
    {"sort", "sortLabel", "Sort Order field:", "OutputFrame", 20},
    {"tray", "trayLabel", "Tray/Sack# field:", "OutputFrame", 52},
    {"pkg", "pkgLabel", "Package# field:", "OutputFrame", 84},
    {"oel", "oelLabel", "Optional Endorsement Line field:", "OutputFrame", 116},
    {"county", "countyLabel", "County field:", "", 332},
}};

// Reaches the role's column through the member pointer in FieldRoles::all. A column of -1 means
// unassigned. role must be below the table's size.
int& column(FieldRoles& roles, size_t role) {
    return roles.*FieldRoles::all[role];
}

// Which roles exclude each other outright, whatever their columns.
bool excludes(const std::string& changed, const std::string& other) {
    // Choosing zip clears zip5 and zip4, and choosing either of those clears zip. City or state
    // clears citystate, and citystate clears both of them. All other pairs are cleared only when
    // they share a column (see roleChange).
    if (changed == "zip")
        return other == "zip5" || other == "zip4";
    if (changed == "zip5" || changed == "zip4")
        return other == "zip";
    if (changed == "city" || changed == "state")
        return other == "citystate";
    if (changed == "citystate")
        return other == "city" || other == "state";
    return false;
}

// Strips only trailing spaces and NUL characters, so "DALLAS  " shows as "DALLAS". Leading blanks
// stay.
std::string trimForDisplay(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

} // namespace

VerifyDialog::VerifyDialog(AppContext& ctx)
    : ctx_(ctx), form_(ctx.platform.ui, "VerifyDlog", "Field Identification for this File") {
    build();
    bindHelpKey(ctx_, form_, HelpTopic::FieldIdentification);
}

void VerifyDialog::build() {
    form_.setAbsoluteLayout(true);
    form_.setSize(660, 600);
    form_.add(ControlKind::Memo, "Instructions")
        .setLines({instructions})
        .setReadOnly(true)
        .setGeometry({8, 8, 644, 70});
    form_.add(ControlKind::Label, "IdentifiedLabel", "Quillan has identified this file as:")
        .setGeometry({8, 86, 300, 18});
    form_.add(ControlKind::Label, "fileTypeLabel").setGeometry({8, 106, 230, 18});
    form_.add(ControlKind::Label, "NewRecordsLabel").setGeometry({240, 106, 170, 18});
    buildViewer();
    form_.add(ControlKind::Memo, "CityNote")
        .setLines({cityNote})
        .setReadOnly(true)
        .setGeometry({424, 268, 228, 72});
    form_.add(ControlKind::GroupBox, "OutputFrame").setGeometry({8, 372, 644, 168});
    // The two notes share one spot. showOutputFields shows at most one of them, chosen by whether
    // the format is text.
    form_.add(ControlKind::Memo, "optional", "", "OutputFrame")
        .setLines({optionalNote})
        .setReadOnly(true)
        .setGeometry({424, 20, 212, 124});
    form_.add(ControlKind::Memo, "sortOrderBlank", "", "OutputFrame")
        .setLines({sortOrderBlankNote})
        .setReadOnly(true)
        .setGeometry({424, 20, 212, 124});
    buildRoleControls();
    auto& ok = form_.add(ControlKind::Button, "OKBtn", "Finish");
    ok.setModalResult(ModalResult::Ok).setDefault(true).setGeometry({480, 556, 80, 28});
    form_.add(ControlKind::Button, "CancelBtn", "Cancel")
        .setModalResult(ModalResult::Cancel)
        .setGeometry({572, 556, 80, 28});
    form_.onActivate = [this] { FormActivate(); };
}

void VerifyDialog::buildViewer() {
    form_.add(ControlKind::GroupBox, "RecordViewer", "Record Viewer")
        .setGeometry({424, 86, 228, 176});
    form_.add(ControlKind::Memo, "ViewerNote", "", "RecordViewer")
        .setLines({viewerNote})
        .setReadOnly(true)
        .setGeometry({8, 20, 212, 96});
    form_.add(ControlKind::Label, "RecordSelectedLabel", "Record Selected:", "RecordViewer")
        .setGeometry({8, 120, 110, 18});
    form_.add(ControlKind::Label, "CurrentRecordLabel", "", "RecordViewer")
        .setGeometry({120, 120, 100, 18});
    auto& prev = form_.add(ControlKind::Button, "prevbtn", "prev", "RecordViewer");
    // Starts disabled, because the viewer opens at its first position.
    prev.setGeometry({8, 142, 70, 26}).setEnabled(false);
    prev.onClick = [this] { prevbtnClick(); };
    auto& next = form_.add(ControlKind::Button, "nextbtn", "next", "RecordViewer");
    next.setGeometry({84, 142, 70, 26});
    next.onClick = [this] { nextbtnClick(); };
}

void VerifyDialog::buildRoleControls() {
    for (size_t i = 0; i < roleControls.size(); ++i) {
        const RoleControls& role = roleControls[i];
        auto& label = form_.add(ControlKind::Label, role.label, role.caption, role.parent);
        label.setGeometry({8, role.top + 2, 200, 20});
        // Each handler captures its index i, which picks both the role in FieldRoles and its
        // controls.
        label.onDoubleClick = [this, i] { labelDblClick(i); };
        auto& combo = form_.add(ControlKind::ComboBox, role.combo, "", role.parent);
        combo.setGeometry({212, role.top, 200, 24});
        combo.onChange = [this, i] { roleChange(i); };
    }
}

void VerifyDialog::present(const FieldProposal& proposal) {
    proposal_ = proposal;
    // Clamped so records can bound the next button and fieldCount can size the combos. A
    // fieldCount of 0 leaves every combo empty.
    proposal_.records = std::max(0L, proposal_.records);
    proposal_.fieldCount = std::max(0, proposal_.fieldCount);
    FormActivate();
}

std::optional<FieldRoles> VerifyDialog::confirm(const FieldProposal& proposal) {
    proposal_ = proposal;
    proposal_.records = std::max(0L, proposal_.records);
    proposal_.fieldCount = std::max(0, proposal_.fieldCount);
    // Finish with roles that cannot be read with is refused over the open dialog.
    form_.onCloseQuery = [this](ModalResult result) {
        return result != ModalResult::Ok || !proposal_.accepts ||
               proposal_.accepts(proposal_.roles);
    };
    ModalResult result = form_.showModalBeforeWork();
    // Dropped after the modal run, so the check applies only while confirm waits. A source the
    // dialog reopened for itself is freed here.
    form_.onCloseQuery = nullptr;
    ownSource_.reset();
    source_ = nullptr;
    // A result other than Cancel gives the roles as the person left them.
    if (result == ModalResult::Cancel)
        return std::nullopt;
    return proposal_.roles;
}

void VerifyDialog::FormActivate() {
    const FieldProposal& p = proposal_;
    form_.control("prevbtn").setEnabled(false);
    form_.setCaption(p.path);
    form_.control("fileTypeLabel").setCaption(std::string("Format: ") + p.format->name);
    form_.control("NewRecordsLabel").setCaption(intToStr(p.records) + " Records");
    ownSource_.reset();
    source_ = p.source;
    // With no source in the proposal, a format that can reopen the file gives the dialog its own.
    // If that throws, source_ stays null and the combos show blank items.
    if (!source_ && p.format->reopen) {
        try {
            ownSource_ = p.format->reopen(*p.format, p.path, p.fieldCount);
            source_ = ownSource_.get();
        } catch (const std::exception&) {
            // The roles can still be chosen by number; the viewer just has nothing to show.
        }
    }
    const std::vector<std::string> names =
        source_ ? source_->fieldNames() : std::vector<std::string>{};
    // Field names present start the viewer at 0 (the names). Otherwise it starts at 1, the first
    // record.
    firstPosition_ = names.empty() ? 1 : 0;
    position_ = firstPosition_;
    // With field names and 3 records, the viewer starts at 0 and next is enabled. With names and 0
    // records, 0 < 0 fails and next stays disabled.
    form_.control("nextbtn").setEnabled(position_ < p.records);
    if (position_ == 1)
        readRecord(1);
    else
        showFields(names);
    showRecordLabel();
    showOutputFields();
    showCounty();
}

void VerifyDialog::showFields(std::vector<std::string> fields) {
    // Pads with empty items or cuts the list, so every combo has exactly fieldCount items and a
    // role's column always indexes into it. For example, fieldCount 5 and a record of 3 fields
    // gives two blank items.
    fields.resize(static_cast<size_t>(proposal_.fieldCount));
    for (auto& f : fields)
        f = trimForDisplay(f);
    for (size_t i = 0; i < roleControls.size(); ++i) {
        auto& combo = form_.control(roleControls[i].combo);
        combo.setItems(fields);
        // A role at -1 shows no selection.
        combo.setItemIndex(column(proposal_.roles, i));
    }
}

bool VerifyDialog::readRecord(long k) {
    ListRecord record;
    bool ok = false;
    try {
        // A missing source, a failed read and a thrown exception all end the same way: fieldCount
        // blank items.
        ok = source_ && source_->read(k, proposal_.fieldCount, record);
    } catch (const std::exception&) {
        ok = false;
    }
    showFields(ok ? record.fields : std::vector<std::string>{});
    return ok;
}

void VerifyDialog::showRecordLabel() {
    form_.control("CurrentRecordLabel")
        .setCaption(position_ == 0 ? std::string("Field List") : "Record " + intToStr(position_));
}

void VerifyDialog::showOutputFields() {
    // The whole output frame shows only when the preferences write into the list. Within it, the
    // sort order pair and its note need a non-text format. The blank-field note shows only for
    // text formats.
    bool intoList = ctx_.lists.prefsList.writesIntoList();
    bool text = proposal_.format->text;
    for (const char* name : {"tray", "pkg", "oel", "trayLabel", "pkgLabel", "oelLabel"})
        form_.control(name).setVisible(intoList);
    form_.control("sort").setVisible(intoList && !text);
    form_.control("sortLabel").setVisible(intoList && !text);
    form_.control("optional").setVisible(intoList && !text);
    form_.control("sortOrderBlank").setVisible(intoList && text);
    form_.control("OutputFrame").setVisible(intoList);
}

void VerifyDialog::showCounty() {
    bool shown = inCountyRates(ctx_.lists);
    form_.control("county").setVisible(shown);
    form_.control("countyLabel").setVisible(shown);
}

void VerifyDialog::nextbtnClick() {
    // Does nothing at the last record. A failed read still advances the position, showing blank
    // items.
    if (position_ < proposal_.records)
        readRecord(position_ + 1);
    else
        return;
    ++position_;
    showRecordLabel();
    form_.control("nextbtn").setEnabled(position_ < proposal_.records);
    form_.control("prevbtn").setEnabled(true);
}

void VerifyDialog::prevbtnClick() {
    long k = position_;
    // From 2 or more it steps back one record. From 1 it goes to the field names only when the
    // list has them; otherwise the position stays. prev is then enabled only above the first
    // position.
    if (k >= 2) {
        readRecord(k - 1);
        position_ = k - 1;
    } else if (k == 1 && firstPosition_ == 0) {
        showFields(source_ ? source_->fieldNames() : std::vector<std::string>{});
        position_ = 0;
    }
    showRecordLabel();
    form_.control("nextbtn").setEnabled(true);
    form_.control("prevbtn").setEnabled(position_ > firstPosition_);
}

void VerifyDialog::roleChange(size_t role) {
    FieldRoles& roles = proposal_.roles;
    // Reads -1 when the combo has been emptied.
    int chosen = form_.control(roleControls[role].combo).itemIndex();
    column(roles, role) = chosen;
    for (size_t other = 0; other < roleControls.size(); ++other) {
        if (other == role)
            continue;
        // Choosing column 3 for city when state already holds 3 clears state. Exclusion clears
        // citystate as well. Exclusions apply even when the combo was emptied, so clearing zip
        // also clears zip5 and zip4.
        bool clash = chosen >= 0 && column(roles, other) == chosen;
        if (clash || excludes(roleControls[role].combo, roleControls[other].combo)) {
            column(roles, other) = -1;
            form_.control(roleControls[other].combo).setItemIndex(-1);
        }
    }
}

void VerifyDialog::labelDblClick(size_t role) {
    // Clears only this role. Unlike roleChange, it leaves the others as they are.
    column(proposal_.roles, role) = -1;
    form_.control(roleControls[role].combo).setItemIndex(-1);
}

} // namespace quillan
