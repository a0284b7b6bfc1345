#pragma once
// Fills the slots of other folders with this subsystem's NF-e reader.
void RegistraFiscal();
