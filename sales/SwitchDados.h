#pragma once
// A switch of the main data module (fiscal issuing on, SAT in use, …), read as off while no store is open or
// while the test itself fails, so that a screen never stops on it.
class TDados;

bool SwitchDadosLigado(bool (TDados::*aTeste)());
