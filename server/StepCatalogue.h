#pragma once
// The store's maintenance steps, in the order the step driver runs them (StepDriver.h): each with the marker
// that records it in syslog, its family and its routine. A step whose routine is not built yet has no body:
// the driver then leaves it unmarked (a repair step of a new store aside), so it runs once it exists.
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "engine/ProgressoEv.h"

class TDM;

namespace qz::server {

enum class StepFamily {
    SelfGated,    // called at every start; the step checks the store's last version and its marker itself
    EveryRelease, // when the program's release is newer than the store's, and on a new store
    Seed,         // once: rows a store starts with, also on a new store
    Repair,       // once on an older store; a new store needs no repair and is only marked
    Mend,         // once on every store, this engine's own too: rows an earlier release of it wrote wrong
    EveryStart,   // at every start, never marked
};

struct StepContext {
    std::uint16_t lastVer = 0;    // the store's "lastver" before this start wrote anything
    std::uint16_t currentVer = 0; // the program's short version
    QString marker;               // the step's marker (the self-gated steps' rsRecurso)
    TProgressoEv progress;
};

struct MaintenanceStep {
    QString name;
    QString marker;
    StepFamily family;
    std::function<void(TDM &, const StepContext &)> body;
};

const std::vector<MaintenanceStep> &maintenanceSteps();

} // namespace qz::server
