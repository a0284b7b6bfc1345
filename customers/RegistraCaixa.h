#pragma once
// Fills the main data module's slots with this subsystem's cash-register dialogs.
void RegistraCaixa();
