#pragma once
// Fills the main window's and the main data module's slots with this subsystem's screens (the
// products/stock tab and its refresh on the sales' table events).
void RegistraProdutos();
