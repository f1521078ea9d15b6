// How the program tells its user why it cannot go on.
#pragma once

// One line, "program: line", on standard error where the program has one;
// where the user may have no standard error to read (a Windows program
// started from its icon, a web page), also shown where they look.
void ShowFailureMessage(const char* program, const char* line);

// One line, "program: line", on standard error where the program has one,
// for something the user should know that does not stop the program.
void ShowWarningLine(const char* program, const char* line);
