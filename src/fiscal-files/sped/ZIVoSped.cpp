/*
 * Holds the line counting and the handler calls common to the block writers. The opening and
 * closing lines raise the block's count themselves, while lines that come from before and after
 * handlers leave it alone.
 */
#include "ZIVoSped.h"

void TZIVoSPED::LimpaRegistros()
{
    LiberaRegistros();
    Conteudo().clear();
    CriaRegistros();
}

void TZIVoSPED::EventoLista(const TWriteRegistroEvent& Evento)
{
    if (!Evento)
        return;
    QString linha;
    Evento(linha);
    if (!linha.isEmpty())
        Add(linha);
}

void TZIVoSPED::AdicionaLinha(QString Linha, const TWriteRegistroEvent& Evento)
{
    if (Evento)
        Evento(Linha);
    Add(Linha);
}

void TZIVoSPED::EscreveLinhaAbertura()
{
    Add(LFill(Bloco() + QStringLiteral("001")) + Int(Abertura().IND_MOV));
    ++QtdLinhas();
}

void TZIVoSPED::EscreveLinhaFechamento(const TWriteRegistroEvent& Antes, const TWriteRegistroEvent& Escreve,
                                       const TWriteRegistroEvent& Depois)
{
    EventoLista(Antes);
    // Raised before the line is built, so that the total includes x990 itself: 7 lines before it
    // give 8.
    ++QtdLinhas();
    AdicionaLinha(LFill(Bloco() + QStringLiteral("990")) + Int(QtdLinhas()), Escreve);
    EventoLista(Depois);
}

QString TZIVoSPED::MensagemSemPai(const char* Filho, const char* Pai)
{
    return QStringLiteral("O registro %1 deve ser filho do registro %2, e não existe nenhum %2 pai!")
        .arg(QString::fromLatin1(Filho), QString::fromLatin1(Pai));
}
