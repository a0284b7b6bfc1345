#pragma once
// The local settings of this PC: the file "vuzuruzi.ini" beside the program, held in memory as one global
// name=value list (names without case). It is Windows-1252 unless it starts with a byte-order mark, and is
// written back in the encoding it was read in.
#include <QString>

#include "platform/core/SettingsFile.h"

// The global list; every unit reads and writes its own keys in it.
qz::SettingsFile &IniLocal();
// The file beside the program.
QString ArquivoIniLocal();

// Loads the file into the list, replacing its lines; when there is no file, sets the first-start keys and
// writes it. Then switches the debug log by Debug ("S" in any case is on, anything else off) and hands the
// list to the categorised log. A file that exists but cannot be read throws, so that it is never overwritten
// with defaults.
void LeIniLocal();
// Writes the list to the file, replacing it; throws when it cannot.
void SalvaIniLocal();
