// The program's version information, in the form platform/VersionInfo.h
// reads: kept in a section of the program file of its own, so the info
// dialog reads it from the running program's file as it would from any
// other.  The texts are Windows-1252, the table's code page.  This file is
// compiled into the executable itself: in a library nothing would draw it in.
__attribute__((section(".qv_version"), used)) static const char kVersionInfo[] =
    "040904E4\0"
    "CompanyName\0" "Quorvel-Werkstatt\0"
    "InternalName\0" "Quorvel\0"
    "FileVersion\0" "1.3\0"
    "LegalCopyRight\0" "\xA9 2026 Quorvel-Werkstatt\0"
    "\0";
