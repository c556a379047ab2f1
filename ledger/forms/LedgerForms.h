#pragma once
// The ledger interface's forms as the main window and other screens open them: each
// function creates its form owned by `owner`, shows it modally when its creation could
// open what it needs, and frees it. True when the form was shown.
class QWidget;

// The general-ledger screen (its runs, and the control-file editor behind it).
bool OpenGlScreen(QWidget* owner);
// The control-file editor on its own.
bool OpenGlControlEditor(QWidget* owner);
// The generic import table.
bool OpenGenericImportTable(QWidget* owner);
// The Equitrac and Infortext conversion.
bool OpenEquitracConversion(QWidget* owner);
