#pragma once
// The main data module with its store open, for the purchase screens.
class TDados;

// nullptr when no store is open.
TDados *DadosAbertos();
// Raises EVeltrin when no store is open.
TDados &DadosDaLoja();
