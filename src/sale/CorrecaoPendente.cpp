/*
 * Keeps a single INI note of a cancellation in progress and judges from the printer's figures
 * whether it took effect. Executa writes the note, runs the command and consults FeitaNaImpressora
 * only if the command throws; JaFeita puts the same question for a note already on disk. Success
 * leaves the note in place, so the caller must call Esquece after updating the database. There is
 * one file, so a new note replaces the previous one.
 */
#include "CorrecaoPendente.h"

#include "Caminhos.h"
#include "Currency.h"
#include "Formatacao.h"
#include "Globais.h"
#include "UDataModule.h"
#include "IniFile.h"
#include "ZIVoECF.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <exception>
#include <unistd.h>

namespace CorrecaoPendente {

namespace {

QString Arquivo() { return CaminhoLocal(QStringLiteral("CorrecaoPendente.ini")); }
const QString Secao = QStringLiteral("CORRECAO");

}  // namespace

void Anota(const TCorrecao& Correcao)
{
    const QString texto = QStringLiteral("[CORRECAO]\r\nTIPO=%1\r\nVENDA=%2\r\nIDITEM=%3\r\nITEM=%4\r\nREFERENCIA=%5\r\n")
                              .arg(Correcao.Tipo == TTipo::Item ? QStringLiteral("ITEM") : QStringLiteral("CUPOM"))
                              .arg(Correcao.IdVenda)
                              .arg(Correcao.IdItem)
                              .arg(Correcao.Item)
                              .arg(Correcao.Referencia);
    // QSaveFile writes to a temporary file and renames it on commit, so a stop midway never leaves
    // half a note under the real name.
    QSaveFile f(Arquivo());
    if (f.open(QIODevice::WriteOnly)) {
        f.write(texto.toUtf8());
        // Empties Qt's buffer into the system first; fsync alone would miss those bytes.
        f.flush();
        ::fsync(f.handle());
        if (f.commit())
            return;
    }
    qWarning().noquote() << "CorrecaoPendente: não gravou" << Arquivo();
}

std::optional<TCorrecao> Le()
{
    if (!QFile::exists(Arquivo()))
        return std::nullopt;
    const TIniFile ini(Arquivo());
    TCorrecao c;
    const QString tipo = ini.ReadString(Secao, QStringLiteral("TIPO"));
    if (tipo == QLatin1String("ITEM"))
        c.Tipo = TTipo::Item;
    else if (tipo == QLatin1String("CUPOM"))
        c.Tipo = TTipo::Cupom;
    else
        return std::nullopt;
    c.IdVenda = ini.ReadInteger(Secao, QStringLiteral("VENDA"));
    c.IdItem = ini.ReadInteger(Secao, QStringLiteral("IDITEM"));
    c.Item = ini.ReadInteger(Secao, QStringLiteral("ITEM"));
    c.Referencia = ini.ReadString(Secao, QStringLiteral("REFERENCIA"));
    // Without a sale or a figure to compare with, the note cannot be settled and counts as none.
    if (c.IdVenda <= 0 || c.Referencia.isEmpty())
        return std::nullopt;
    return c;
}

void Esquece() { QFile::remove(Arquivo()); }

void Executa(const std::optional<TCorrecao>& Nota, const std::function<void()>& Comando)
{
    if (Nota)
        Anota(*Nota);
    try {
        Comando();
    } catch (...) {
        const std::optional<bool> feita = Nota ? FeitaNaImpressora(*Nota) : std::nullopt;
        if (feita.value_or(false))
            return;
        // Tests that there was an answer, not its value: a true one has already returned, so here
        // it means not done.
        if (feita)
            Esquece();
        throw;
    }
}

std::optional<bool> FeitaNaImpressora(const TCorrecao& Correcao)
{
    try {
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        if (Correcao.Tipo == TTipo::Item) {
            if (ecf.Estado() != estVenda)
                return false;
            // A reference of 25.00 and a subtotal of 20.00 now means done; an unchanged 25.00
            // means not done.
            return Currency::FromDouble(ecf.Subtotal()) < StrToCurr(Correcao.Referencia);
        }
        bool ok = false, okAntes = false;
        const qint64 agora = ecf.NumCFC().toLongLong(&ok);
        const qint64 antes = Correcao.Referencia.toLongLong(&okAntes);
        // Compared as numbers, so leading zeros do not matter: 0009 before and 0010 now means
        // done.
        return ok && okAntes && agora > antes;
    } catch (const std::exception& e) {
        qWarning().noquote() << "CorrecaoPendente:" << e.what();
        return std::nullopt;
    }
}

bool JaFeita(TTipo Tipo, int IdVenda, int IdItem)
{
    const std::optional<TCorrecao> nota = Le();
    // The printer is asked only when the note matches in kind, sale and item; no answer counts as
    // not done.
    return nota && nota->Tipo == Tipo && nota->IdVenda == IdVenda && nota->IdItem == IdItem &&
           FeitaNaImpressora(*nota).value_or(false);
}

}  // namespace CorrecaoPendente
