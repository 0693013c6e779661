#pragma once

class QObject;

namespace kavrin {
class SettingsStore;
} // namespace kavrin

namespace atualiza {

// Puts the updater's texts on its window, once: every object the window owns (walked depth first
// in creation order, the window itself excluded) whose int property `tag` is not 0 receives the
// text of that index (GetUpdaterText) in the place its class shows it:
//
//   what the object is                                        receives the text as
//   --------------------------------------------------------  --------------------
//   QLabel (label)                                            text
//   QToolButton with autoRaise or flat QPushButton (speed     tooltip (its hint)
//     button)
//   QPushButton that is not flat (bitmap button)              text
//   QRadioButton                                              text
//
// Anything else keeps its texts whatever its tag.
void ApplyUpdaterTexts(QObject* window, const kavrin::SettingsStore& settings);

} // namespace atualiza
