#pragma once

// The program's main routine, run on the application object (TAplicacao) that
// main creates: only one running copy per user and program folder (the lock
// "InstanciaIniciada"; a second copy shows "Você não pode executar outra cópia do
// aplicativo." and ends), the program's palette and empty title, then the data
// module, whose creation runs the start-up and the working day, and the event loop
// unless the program was already ended. Answers the exit status.
int RotinaPrincipal();
