// Read-only by class: the walk that form, panel and group box use to make their controls
// read-only (edits, combo boxes, check boxes, nested program panels and group boxes, memos,
// dates with arrows).
#pragma once

class TControl;

void SetChildrenReadOnly(TControl& parent);
