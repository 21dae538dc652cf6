#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_N.h"

class QObject;
class TZIVoPAF;

// Writer of the N file, the list of the program's files with their MD5 digests. It
// belongs to a TZIVoPAF, whose EAD signer computes the digests that are missing.
class TPAF_N : public TZIVoPAFEscritor {
public:
    // AOwner must be a TZIVoPAF: "Dono de TPAF_N deve ser do tipo TZIVoPAF" otherwise.
    explicit TPAF_N(QObject* AOwner);

    TRegistroN1 RegistroN1;
    TRegistroN2 RegistroN2;
    TRegistroN3List RegistroN3;
    TRegistroN9 RegistroN9;

    void LimpaRegistros() override;
    std::vector<int*> Contadores() override { return {&RegistroN9.TOT_REG}; }
    // "N1", CNPJ (Z 14), upper IE and IM (A 14), upper RAZAOSOCIAL without accents
    // (A 50): 94 characters; CNPJ and IE checked.
    void WriteRegistroN1();
    // "N2", upper LAUDO (A 10), upper NOME without accents (A 50), upper VERSAO (A 10):
    // 72 characters.
    void WriteRegistroN2();
    // One line per N3 (84 characters), sorted by upper-cased NOME_ARQUIVO: "N3", the upper
    // file name without its folder (A 50), the upper MD5 (Z 32). An empty MD5 is first
    // computed from the file (in the program folder when the name has no folder) and kept
    // in the record; when that fails it stays empty and is written as 32 zeros. Each line
    // adds 1 to N9's TOT_REG.
    void WriteRegistroN3();
    // "N9", N1's CNPJ (Z 14), upper N1 IE (A 14), TOT_REG (N 6): 36 characters; no check.
    void WriteRegistroN9();

    // Reads N1, N2 and the N3 list back from an N file (trimmed fields by their
    // positions; other lines ignored). A missing file raises
    // "Arquivo \"<APathArquivo>\" informado não existe.".
    void LerDadosArquivo(const QString& APathArquivo);

private:
    TZIVoPAF* FOwner;
};
