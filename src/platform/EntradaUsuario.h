#pragma once

// Keyboard, mouse and focus of the application.

// System-wide blocking of keyboard and mouse. There is no such service here: it does
// nothing and answers false; blocking stays inside the application (its own handlers).
bool BlockInput(bool Bloqueia);
// Drops the keyboard events waiting in the application's queue.
void LimpaFilaTeclado();
// Brings the application's active (or first visible) window to the front and activates it.
void TrazAplicacaoFrente();
