#pragma once
// Fills the slots of other folders with this subsystem's supplier screens and the importer.
void RegistraCompras();
