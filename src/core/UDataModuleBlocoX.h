#pragma once

class QObject;
class TZIVoBlocoX;

// The data module's Bloco X component, a child of Dono, set up as the program uses it.
TZIVoBlocoX* CriaZIVoBlocoX(QObject* Dono);
