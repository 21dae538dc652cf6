/*
 * Builds and edits emulator files for tests: one function writes a starting state into an INI
 * file, the other two work on bytes in memory and return a copy with some fields or lines left
 * out.
 */
#include "EmuladorTeste.h"

#include "IniFile.h"
#include "ZIVoECFTipos.h"

void EscreveEstadoEmulador(const QString& Arquivo, const QStringList& Formas, const QString& NumSerie)
{
    TIniFile ini(Arquivo);
    ini.WriteString("Variaveis", "Aviso_Legal", "NAO");
    if (!NumSerie.isEmpty())
        ini.WriteString("Variaveis", "NumSerie", NumSerie);
    ini.WriteInteger("Variaveis", "Estado", estLivre);
    const char* aliquotas[] = {"FF", "NN", "II", "18"};
    for (int i = 0; i < 4; ++i) {
        const QString secao = QString("Aliquota%1").arg(i, 2, 10, QChar('0'));
        ini.WriteString(secao, "Descricao", aliquotas[i]);
        ini.WriteString(secao, "Aliquota", i == 3 ? "18" : "0");
        ini.WriteString(secao, "ISS", "0");
        ini.WriteString(secao, "TotalDia", "0");
    }
    for (int n = 0; n < Formas.size(); ++n) {
        // Sections count from 00 but Indice from 01, so the first method is Forma_Pagamento00 with
        // Indice 01.
        const QString secao = QString("Forma_Pagamento%1").arg(n, 2, 10, QChar('0'));
        ini.WriteString(secao, "Indice", QString("%1").arg(n + 1, 2, 10, QChar('0')));
        ini.WriteString(secao, "Descricao", Formas[n]);
        ini.WriteString(secao, "TotalDia", "0");
    }
}

QByteArray FitaSemResumos(const QByteArray& Fita)
{
    QByteArray r;
    for (const QByteArray& l : Fita.split('\n')) {
        if (l.isEmpty())
            continue;
        const QByteArray linha = l.endsWith('\r') ? l.chopped(1) : l;
        // The tail is exactly 18 bytes: a bar, # or $, then 16 more. A 20-byte line "ab|#" plus 16
        // bytes becomes "ab". The carriage return is taken off first because these positions count
        // from the end; lines without the tail keep their text.
        const bool resumo = linha.size() >= 18 && linha.at(linha.size() - 18) == '|' &&
                            (linha.at(linha.size() - 17) == '#' || linha.at(linha.size() - 17) == '$');
        r += (resumo ? linha.chopped(18) : linha) + "\r\n";
    }
    return r;
}

QByteArray EstadoSemLugarNaFita(const QByteArray& Estado)
{
    QByteArray r;
    for (const QByteArray& l : Estado.split('\n'))
        if (!l.startsWith("FimMFD=") && !l.startsWith("ResumoMFD=") && !l.isEmpty())
            r += l + '\n';
    return r;
}
