#pragma once
// Whether this process is the store server: a few routines shared by both programs act differently there
// (the once-a-day rule of the CEST copy, the language written into the app's preferences).
void SetModoServidor(bool aServidor);
bool ModoServidor();
