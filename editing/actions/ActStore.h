// Doxels that edit actions add to the drawing beside the working doxel (copies, split-off
// groups, cut-outs): stored as new rows on a stored drawing, and deleted again on Undo.
#pragma once

#include <QString>

#include <memory>

class CRTrace;
class CSbvDox;
class CSbvDoxEd;
class CSbvDoxTko;
class RDoxRef;

// A copy of the measurement ready to be stored as a new one: no IDs, no multi-page group, a new
// creation stamp, the trace (when given) with its breakdown defaults.
std::unique_ptr<CSbvDoxTko> CloneTkoAsNew(const CSbvDoxTko& tko, const CRTrace* trace);

// The doxel as a new row of a stored drawing (new ID, written, announced, assigned to the
// current item when automatic assignment is on and then read back), then added to the editor's
// drawing; on a drawing that is not stored it is only added. The doxel on the drawing, or none
// with the database's message when the row could not be written (nothing was added).
CSbvDox* AddNewDox(CSbvDoxEd& editor, std::unique_ptr<CSbvDox> dox, QString& error);

// Takes the doxel added by AddNewDox back: its rows deleted and the deletion announced on a
// stored drawing, then off the drawing. A row that another user deleted already is skipped, and
// a doxel no longer on the drawing is left alone. False, with the database's message, when the
// row could not be deleted: the doxel stays.
bool RemoveNewDox(CSbvDoxEd& editor, const RDoxRef& dox, QString& error);

// The set of doxels the drawing shows changed (layers, traces, new or deleted doxels).
void AnnounceDoxSetChanged();
