#pragma once

// Registers the driver of every fiscal printer family of this library with the fiscal
// printer component's registry; the program and the tests call it once at start-up
// (calling it again changes nothing).
void RegistraDriversECF();
