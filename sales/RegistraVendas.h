#pragma once
// Fills the main data module's slots with this subsystem's screens (the transaction editor, the payment).
void RegistraVendas();
