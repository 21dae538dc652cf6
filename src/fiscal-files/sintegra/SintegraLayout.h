#pragma once

// The line of each Sintegra register, built field by field from its layout table.
// No length check here: the writer checks the lines.

#include "ZIVoSintegra.h"

namespace SintegraLayout {

QString Linha(const TRegistro10& R);
QString Linha(const TRegistro11& R);
QString Linha(const TRegistro50& R);
QString Linha(const TRegistro51& R);
QString Linha(const TRegistro53& R);
QString Linha(const TRegistro54& R);
QString Linha(const TRegistro55& R);
QString Linha(const TRegistro56& R);
QString Linha(const TRegistro60M& R);
QString Linha(const TRegistro60A& R);
QString Linha(const TRegistro60D& R);
QString Linha(const TRegistro60I& R);
QString Linha(const TRegistro60R& R);
QString Linha(const TRegistro61& R);
QString Linha(const TRegistro61R& R);
QString Linha(const TRegistro70& R);
QString Linha(const TRegistro71& R);
QString Linha(const TRegistro74& R);
QString Linha(const TRegistro75& R);
QString Linha(const TRegistro76& R);
QString Linha(const TRegistro77& R);
QString Linha(const TRegistro85& R);
QString Linha(const TRegistro86& R);
QString Linha(const TRegistro88Ean& R);
QString Linha(const TRegistro88EC& R);
QString Linha(const TRegistro88SF& R);
QString Linha(const TRegistro88C& R);
QString Linha(const TRegistro88D& R);
QString Linha(const TRegistro88E& R);
QString Linha(const TRegistro88T& R);
QString Linha(const TRegistro88SP02& R);
QString Linha(const TRegistro88SP03& R);
QString Linha(const TRegistro88STES& R);
QString Linha(const TRegistro88STITNF& R);
// 88SME and 88SMS: the informant's CNPJ of register 10 and the declaration.
QString Linha88SME(const TRegistro10& R);
QString Linha88SMS(const TRegistro10& R);
// Positions 1 to 30 of every 90 line: "90", CNPJ and state registration of register 10.
QString Inicio90(const TRegistro10& R);

}  // namespace SintegraLayout
