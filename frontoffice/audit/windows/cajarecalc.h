// The cash book's recovery task: every cash closing recalculated as the cash desk recalculates
// one, and the per-VAT-class line sums of every received invoice. It lives beside the form's
// threads because the cash desk's rules are billing's.
#pragma once

class TRecoverProgress;

// Each closing in date and time order through the cash desk's recalculation (from the closing
// before it as just recomputed, under the cash book's lock, in a group of its own; the running cash of
// its cash movements and the closing written where they differ), then each received invoice's
// line sums, written where they differ. 0 or the first failure, reported by the cursor layer.
[[nodiscard]] int RecalcularCaja(TRecoverProgress& progress);
