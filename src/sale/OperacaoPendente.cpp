/*
 * Keeps one note of a printer operation in a small INI file, so that an interrupted one can be
 * settled by asking the printer. Executa writes the note, runs the command and, when that fails,
 * lets FeitaNaImpressora decide between success, a forgotten note and a kept one. After a success
 * the note stays on disk until EsqueceSe or Esquece is called; a later Anota writes over it.
 * JaFeita reads it back to spare a command already carried out.
 */
#include "OperacaoPendente.h"

#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "Currency.h"
#include "Formatacao.h"
#include "Globais.h"
#include "UDataModule.h"
#include "IniFile.h"
#include "ZIVoECF.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <exception>
#include <iterator>

namespace OperacaoPendente {

namespace {

QString Arquivo() { return CaminhoLocal(QStringLiteral("OperacaoPendente.ini")); }
const QString Secao = QStringLiteral("CORRECAO");

}  // namespace

// The position in this list is the value of TTipo: Anota indexes it by the kind and Le turns the
// position found back into the kind, so both must keep one order. SANGRIA, at position 3, is
// TTipo::Sangria.
const char* const Tipos[] = {"ITEM", "CUPOM", "SUPRIMENTO", "SANGRIA", "FECHACUPOM"};

void Anota(const TOperacao& Operacao)
{
    TIniFile ini = TIniFile::DoTexto(QString());
    ini.WriteString(Secao, QStringLiteral("TIPO"), QLatin1String(Tipos[int(Operacao.Tipo)]));
    ini.WriteInteger(Secao, QStringLiteral("ID"), Operacao.Id);
    ini.WriteInteger(Secao, QStringLiteral("IDITEM"), Operacao.IdItem);
    ini.WriteInteger(Secao, QStringLiteral("ITEM"), Operacao.Item);
    ini.WriteString(Secao, QStringLiteral("REFERENCIA"), Operacao.Referencia);
    ini.WriteString(Secao, QStringLiteral("CANCELADOS"), Operacao.Cancelados);
    ini.WriteString(Secao, QStringLiteral("VALOR"), Operacao.Valor);
    // One line: the description is the operator's text.
    ini.WriteString(Secao, QStringLiteral("DESCRICAO"), QString(Operacao.Descricao).replace(u'\r', u' ').replace(u'\n', u' '));
    // A note that cannot be written is only logged: Executa still runs the printer command, then
    // without a record of it on disk.
    try {
        GravaArquivoInteiro(Arquivo(), ini.Texto().toUtf8());
    } catch (const std::exception& e) {
        qWarning().noquote() << "OperacaoPendente:" << e.what();
    }
}

std::optional<TOperacao> Le()
{
    if (!QFile::exists(Arquivo()))
        return std::nullopt;
    const TIniFile ini(Arquivo());
    TOperacao o;
    const QString tipo = ini.ReadString(Secao, QStringLiteral("TIPO"));
    const auto achado = std::find_if(std::begin(Tipos), std::end(Tipos), [&](const char* t) { return tipo == QLatin1String(t); });
    if (achado == std::end(Tipos))
        return std::nullopt;
    o.Tipo = TTipo(achado - std::begin(Tipos));
    o.Id = ini.ReadInteger(Secao, QStringLiteral("ID"));
    o.IdItem = ini.ReadInteger(Secao, QStringLiteral("IDITEM"));
    o.Item = ini.ReadInteger(Secao, QStringLiteral("ITEM"));
    o.Referencia = ini.ReadString(Secao, QStringLiteral("REFERENCIA"));
    o.Cancelados = ini.ReadString(Secao, QStringLiteral("CANCELADOS"));
    o.Valor = ini.ReadString(Secao, QStringLiteral("VALOR"));
    o.Descricao = ini.ReadString(Secao, QStringLiteral("DESCRICAO"));
    // A coupon's close needs no reference: a printer that does not count cancelled
    // coupons (the plain-printer emulator, several models) notes it empty, and the coupon
    // is found closed by its COO alone.
    if (o.Id <= 0 || (o.Referencia.isEmpty() && o.Tipo != TTipo::FechaCupom))
        return std::nullopt;
    return o;
}

void Esquece() { QFile::remove(Arquivo()); }

void EsqueceSe(TTipo Tipo, int Id)
{
    const std::optional<TOperacao> nota = Le();
    if (nota && nota->Tipo == Tipo && nota->Id == Id)
        Esquece();
}

void Executa(const std::optional<TOperacao>& Nota, const std::function<void()>& Comando)
{
    if (Nota)
        Anota(*Nota);
    try {
        Comando();
    } catch (...) {
        // A command without a note has no earlier figure to compare with, so its failure goes
        // straight on to the caller.
        const std::optional<bool> feita = Nota ? FeitaNaImpressora(*Nota) : std::nullopt;
        if (feita.value_or(false))
            return;
        if (feita)
            Esquece();
        throw;
    }
}

std::optional<bool> FeitaNaImpressora(const TOperacao& Operacao)
{
    try {
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        if (Operacao.Tipo == TTipo::Item) {
            if (ecf.Estado() != estVenda)
                return false;
            // The figures are compared as Currency, not as doubles. With 50.00 noted, a subtotal
            // of 42.00 now means the item was cancelled; 50.00 still means it was not.
            return Currency::FromDouble(ecf.Subtotal()) < StrToCurr(Operacao.Referencia);
        }
        // A counter of the printer grown since the note.
        const auto cresceu = [](const QString& Agora, const QString& Antes) {
            // Both texts must be whole numbers: an empty or unreadable counter counts as not
            // grown.
            bool ok = false, okAntes = false;
            const qint64 a = Agora.toLongLong(&ok), b = Antes.toLongLong(&okAntes);
            return ok && okAntes && a > b;
        };
        if (Operacao.Tipo == TTipo::Cupom)
            return cresceu(ecf.NumCFC(), Operacao.Referencia);
        // The COOs are compared as numbers, so 000123 matches 123.
        if (Operacao.Tipo == TTipo::FechaCupom)
            return ecf.Estado() == estLivre && ecf.NumCupom().toInt() == Operacao.Cancelados.toInt() &&
                   !cresceu(ecf.NumCFC(), Operacao.Referencia);
        return ecf.Estado() == estLivre && cresceu(ecf.NumCupom(), Operacao.Referencia) &&
               !cresceu(ecf.NumGNFC(), Operacao.Cancelados);
    } catch (const std::exception& e) {
        qWarning().noquote() << "OperacaoPendente:" << e.what();
        return std::nullopt;
    }
}

bool JaFeita(TTipo Tipo, int Id, int IdItem)
{
    const std::optional<TOperacao> nota = Le();
    return nota && nota->Tipo == Tipo && nota->Id == Id && nota->IdItem == IdItem &&
           FeitaNaImpressora(*nota).value_or(false);
}

}  // namespace OperacaoPendente
