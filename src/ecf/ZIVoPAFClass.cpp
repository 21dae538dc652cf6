/*
 * Normalises the data of the program's identification, turns an authorised printer's record into
 * one line of text and back, and sorts and totals the DAV list. The setters cut, filter or round
 * their input before storing it, so a getter gives back the reduced form and not what was passed
 * in. LinhaDados and SetLinhaDados are a pair: fields are recognised by position alone, so a
 * change of order in one must be made in the other.
 */
#include "ZIVoPAFClass.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Textos.h"

#include <QStringList>
#include <algorithm>

namespace {
// Only the digits, the first 14 of them.
QString SoDigitos14(const QString& Valor) { return Trim(SoNumeros(Valor).left(14)); }

// The lines of Texto as a string list takes them: CR LF, LF or CR end a line, and a
// line end at the very end adds no empty line.
QStringList Linhas(const QString& Texto)
{
    QStringList r;
    QString atual;
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        const QChar c = Texto[i];
        if (c == u'\r' || c == u'\n') {
            r.append(atual);
            atual.clear();
            // The LF of a CR LF pair is skipped here, otherwise it would count as a second line
            // end and add an empty line.
            if (c == u'\r' && i + 1 < Texto.size() && Texto[i + 1] == u'\n')
                ++i;
        } else {
            atual += c;
        }
    }
    if (!atual.isEmpty())
        r.append(atual);
    return r;
}

// "yyyymmddhhnnss", each part 0 when it is no number; 0 (invalid) when the parts
// form no valid date and time.
QDateTime LeDataHora(const QString& Texto)
{
    // A missing part counts as 0, so "20240305" reads as midnight of 5 March 2024, while "2024"
    // has month 0 and gives an invalid value.
    auto parte = [&](int inicio, int tamanho) { return StrToIntDef(Texto.mid(inicio, tamanho), 0); };
    const int ano = parte(0, 4);
    const QDate data(ano, parte(4, 2), parte(6, 2));
    const QTime hora(parte(8, 2), parte(10, 2), parte(12, 2));
    if (ano < 1 || !data.isValid() || !hora.isValid())
        return QDateTime();
    const QDateTime r(data, hora);
    return r == QDateTime(DataZero, QTime(0, 0)) ? QDateTime() : r;
}
}  // namespace

void TZIVoECFEmpresa::SetCNPJ(const QString& Valor) { FCNPJ = SoDigitos14(Valor); }

void TZIVoECFEmpresa::SetIE(const QString& Valor)
{
    // The comparison is exact: "isento" in lower case loses its letters and is stored empty.
    FIE = Valor == QStringLiteral("ISENTO") ? Valor : SoDigitos14(Valor);
}

void TZIVoECFEmpresa::SetIM(const QString& Valor) { FIM = SoDigitos14(Valor); }

void TZIVoECFArquivo::SetNome(const QString& Valor) { FNome = Trim(Valor.left(40)); }

void TZIVoECFArquivo::SetMD5(const QString& Valor) { FMD5 = Trim(Valor.left(32)).toUpper(); }

int TZIVoECFArquivos::Add(const QString& Nome)
{
    auto arquivo = std::make_unique<TZIVoECFArquivo>();
    arquivo->SetNome(Nome);
    return Add(std::move(arquivo));
}

void TZIVoECFInfoPaf::SetVersao(const QString& Valor) { FVersao = Trim(Valor.left(10)); }

// For instance 10.125 is stored as 10.12, the even neighbour.
void TZIVoAACECF::SetValorGT(double Valor) { FValorGT = ArredondaDecimais(Valor, 2, raMeioPar); }

QString TZIVoAACECF::LinhaDados() const
{
    return NumeroSerie + u'|' + QString::number(CRO) + u'|' + FloatToStr(FValorGT) + u'|'
        + FormatDateTime(QStringLiteral("yyyymmddhhnnss"), DtHrAtualizado) + u'|' + QString::number(CNI);
}

void TZIVoAACECF::SetLinhaDados(const QString& Linha)
{
    QString texto = Linha;
    texto.replace(u'|', u'\n');
    const QStringList campos = Linhas(texto);
    // This leaves before the first assignment, so a short line cannot leave the record half read.
    // Linhas drops an empty last field, so "A|1|2,5|" counts as three fields and is refused.
    if (campos.size() <= 3)
        return;
    NumeroSerie = campos[0];
    CRO = StrToIntDef(campos[1], 0);
    SetValorGT(StrToFloatDef(campos[2], 0));
    DtHrAtualizado = LeDataHora(campos[3]);
    CNI = campos.size() >= 5 ? StrToIntDef(campos[4], 0) : 0;
}

void TZIVoECFDAV::Assign(const TZIVoECFDAV& ADAV)
{
    Numero = ADAV.Numero;
    Titulo = ADAV.Titulo;
    Valor = ADAV.Valor;
    DtEmissao = ADAV.DtEmissao;
    COO_Dav = ADAV.COO_Dav;
    COO_Cupom = ADAV.COO_Cupom;
}

void TZIVoECFDAVs::Ordenar()
{
    // The key is built from the current fields at each comparison; a later change to Numero or
    // DtEmissao moves nothing until the next call.
    auto chave = [](const TZIVoECFDAV& d) { return FormatDateTime(QStringLiteral("yyyymmdd"), d.DtEmissao) + Trim(d.Numero); };
    std::sort(FItens.begin(), FItens.end(),
              [&](const std::unique_ptr<TZIVoECFDAV>& a, const std::unique_ptr<TZIVoECFDAV>& b) { return chave(*a) < chave(*b); });
}

double TZIVoECFDAVs::ValorTotalAcumulado() const
{
    double total = 0;
    for (const auto& dav : FItens)
        total += dav->Valor;
    return total;
}
