#pragma once
// The post time of the current thread: SalvaMovEst sets it when it starts, and the rows that post creates
// take it as their inclusion time (and, unless pending, as their date). Each thread has its own.
#include "platform/core/DateTime.h"

qz::DateTime DataHoraTran();
void SetDataHoraTran(qz::DateTime aDataHora);
