#pragma once

#include "ZIVoPAFEscritor.h"

// Base of the V, W and Z writers, whose files share one frame: record 1 (the user of
// the program), record 2 (its developer), record 3 (the program), the record-4 lines
// of the letter, record 9 (totals under the developer's CNPJ and IE). Documents are
// written without punctuation ('.', '-', '/', ','); the record-4 lines are the
// letter's own.
class TZIVoPAFEscritorVWZ : public TZIVoPAFEscritor {
protected:
    // Record 1: Tipo (L), CNPJ (Z 14), IE (A 14) and IM (A 14) without punctuation,
    // RAZAOSOCIAL without accents, upper-cased when EmMaiusculas (A 50): 94 characters.
    // CNPJ and IE checked under "IDENTIFICAÇÃO DO USUÁRIO DO PAF-ECF".
    void EscreveUsuario(const QString& Tipo, const TRegistroX1& R, bool EmMaiusculas);
    // Record 2: as record 1, checked under "IDENTIFICAÇÃO DA EMPRESA DESENVOLVEDORA DO PAF-ECF".
    void EscreveDesenvolvedora(const QString& Tipo, const TRegistroX1& R, bool EmMaiusculas);
    // Record 3: Tipo (L), LAUDO (A 10), NOME (A 50), VERSAO (A 10), upper-cased when
    // EmMaiusculas: 72 characters.
    void EscrevePrograma(const QString& Tipo, const TRegistroX3& R, bool EmMaiusculas);
    // Record 9: Tipo (L), the developer's CNPJ (Z 14) and IE (A 14) without punctuation,
    // TOT_REG (N 6): 36 characters. CNPJ and IE checked under "TOTALIZAÇÃO".
    void EscreveTotalizacao(const QString& Tipo, const TRegistroX1& Desenvolvedora, const TRegistroX9& Totais);

private:
    void EscreveEmpresa(const QString& Tipo, const QString& Titulo, const TRegistroX1& R, bool EmMaiusculas);
};
