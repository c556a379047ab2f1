#pragma once
// Where the PDF-writing component is registered, and its registration when it is not.
// The component is the program's own PDF document class (platform/print/PdfDocument.h);
// the registration is what the Printing Choices dialog looks for before it lets a
// report go to a PDF file: the component's class key under HKEY_LOCAL_MACHINE and
// HKEY_CLASSES_ROOT, naming PDFREPXP.DLL in the program folder by its short path.
#include <string>

extern const std::string PdfClassId;    // {C08D629F-1C7A-45A7-87F6-5C483BA32121}
extern const std::string PdfTypeLibId;  // {3D9C5168-E754-42BE-9816-7E12E9CF8BED}
extern const std::string PdfProgId;     // PDFREPORT_XP.PDFDocument
extern const std::string PdfDllName;    // PDFREPXP.DLL
// The class key under HKEY_LOCAL_MACHINE and under HKEY_CLASSES_ROOT.
extern const std::string PdfClassKey;        // \Software\CLASSES\CLSID\{...}
extern const std::string PdfRootClassKey;    // \CLSID\{...}

// The folder (with or without its trailing backslash) in short 8.3-style form followed
// by "\PDFREPXP.DLL": a folder name of more than 8 characters, or with a blank or a dot,
// loses its blanks, keeps its extension (from its first dot) aside, is cut to 6
// characters and gets "~1" before the extension comes back. "C:\Program Files\Law\"
// gives "C:\Progra~1\Law\PDFREPXP.DLL".
std::string GetShortDllPath(const std::string& folder);

// One string of a key under HKEY_LOCAL_MACHINE (an empty name for the key's default
// value). False, without a word, when the key or the value is not there or cannot be
// read: a component not registered yet is the first PDF choice's usual case, and its
// registration follows; the caller says what the user can do when that fails.
bool QueryPdfRegValue(const std::string& key, const std::string& valueName, std::string& text);

// The registered location: the default value of the class key's InprocServer32.
bool GetPdfDllLocation(std::string& path);

// Writes the registration for the component in that folder (with its trailing
// backslash); true only when every step was written.
bool RegisterPdfDll(const std::string& folder);
