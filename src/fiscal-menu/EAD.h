#pragma once

#include <QString>

// Signs a finished legal text file in place with its EAD line (TZIVoEAD).
//
// The key: key part 1 (the modulus) and key part 2 (the private exponent), both
// hexadecimal, with the public exponent of [EAD] ExpoentePublico of Conexao.ini
// (default "10001"); without both parts, the PEM file that [EAD] ArquivoChavePrivada
// names (default empty: none).
class TEAD_Class {
public:
    // Signs FileName; answers true, or raises Exception "Houve um erro ao tentar gerar
    // a assinatura digital no arquivo.", a line break, "Arquivo : " and the name when
    // it cannot (no key, a bad key, a file that cannot be read or written). A file
    // that is not signed is left as it was.
    static bool SingEAD(const QString& FileName);

    // Empties both key parts, then takes key part 1 from Apublica.txt and key part 2
    // from Bprivada.txt of Pasta: the last line of each, trimmed. A file that is
    // missing or cannot be read leaves its part empty.
    static void CarregaPartesChave(const QString& Pasta);

    static QString ChaveParte1;
    static QString ChaveParte2;
};
