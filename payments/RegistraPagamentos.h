#pragma once
// Fills the slots of other subsystems with the card payment screens of this one.
void RegistraPagamentos();
