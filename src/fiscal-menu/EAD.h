#pragma once

#include <QString>

#include <functional>

class TZIVoEAD;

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
    // The same signing, with the same failure, for a file still being made: Parcial, the
    // file that becomes FileName once its maker syncs and renames it, gets the EAD line
    // in place (TZIVoEAD::AcrescentaEAD: no copy of it written and synced again).
    static void AssinaEmFormacao(const QString& Parcial, const QString& FileName);

    // Empties both key parts, then takes key part 1 from Apublica.txt and key part 2
    // from Bprivada.txt of Pasta: the last line of each, trimmed. A file that is
    // missing or cannot be read leaves its part empty.
    static void CarregaPartesChave(const QString& Pasta);

    static QString ChaveParte1;
    static QString ChaveParte2;

private:
    static void ComChave(const QString& FileName, const std::function<void(TZIVoEAD&)>& Assina);
};
