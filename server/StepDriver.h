#pragma once
// The store server's run of the maintenance steps at every start, once the database is open: the store's
// last version is read before anything is written; each step runs as its family says (StepCatalogue.h) and
// gets its marker after it succeeded; a step that fails is logged, stays unmarked and is tried again at the
// next start. When every step went through, "lastver" takes the program's short version.
#include <vector>

#include "server/StepCatalogue.h"

class TDM;

namespace qz::server {

class ServerLog;

// storeOfThisEngine (LojaDesteMotor.h): the repair steps, written for the damage of older engines, are only
// marked. False when a step failed (the others still ran).
bool runMaintenanceSteps(TDM &dm, const std::vector<MaintenanceStep> &steps, bool storeOfThisEngine,
                         ServerLog &log);

} // namespace qz::server
