#pragma once

class QObject;

namespace kavrin::i18n {

// Puts the texts of a language on a form: every object the form owns (its QObject descendants,
// walked depth first in children order, which is creation order unless a widget was raised or
// lowered; the form itself excluded) whose `tag` property (int,
// usually a dynamic property set in the .ui file) is not 0 receives the text of that index, in
// the place its class shows a text:
//
//   what the object is                                   receives the text as
//   ---------------------------------------------------  -------------------------------------
//   QLabel showing text (no pixmap, movie or picture)    text
//   speed button: QToolButton with autoRaise, or a       text
//     flat QPushButton
//   report label: any object whose class declares        the property the class info names
//     Q_CLASSINFO("KavrinReportLabel", "<property>")
//   QRadioButton, QCheckBox                              text
//   menu item: QAction (menu bar and menu entries)       text
//   submenu: QMenu (an item of a menu bar or menu)       title
//   picture: QLabel showing a pixmap, movie or picture,  tooltip
//     or another widget class with a `pixmap` property
//
// The rules apply independently to instances of these classes and of classes derived from
// them. Everything else keeps its texts whatever its tag: panels and frames, ordinary (bitmap)
// push buttons and tool buttons that are not auto-raised, combo boxes, edit fields, data-bound
// report texts. A tag without an entry in the language's table (the forms use -1 for that) and
// a language number that selects no table give the empty text.
void ApplyFormTexts(QObject* form, int languageNumber);

} // namespace kavrin::i18n
