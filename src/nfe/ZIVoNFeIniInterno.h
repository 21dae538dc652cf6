#pragma once

// The pieces shared by the readers and writers of the NF-e INI form.
#include "Currency.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "ValorCampo.h"

#include <QDateTime>
#include <QStringList>

#include <variant>

class TNFe;
class TDetCollectionItem;

namespace NFeIni {


// Kinds of values of a table row.
enum TTipoIni { tiTexto, tiInteiro, tiDecimal, tiData, tiDataHora };

// One field of a section: the name written, the names read (strongest first),
// the default, and whether it is assigned only when one of its names has a value.
template <class G>
struct TLinhaIni {
    using TCampo = std::variant<QString G::*, int G::*, Currency G::*, double G::*, QDateTime G::*>;
    const char* Escrito;  // nullptr: not written
    QStringList Lidos;    // empty: not read
    TCampo Campo;
    QString Padrao;
    bool DadoSo = false;
    bool SoData = false;  // a date-time written as a date only
};

// The end of a numbered sequence: the default "FIM" (in capitals) or an empty value.
inline bool Encerra(const QString& Valor) { return Valor.isEmpty() || Valor == QLatin1String("FIM"); }

inline QString TresDigitos(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// ---- Values as text --------------------------------------------------------

inline QString DataHoraParaIni(const QDateTime& Valor, bool SoData)
{
    const QDateTime V = Valor.isValid() ? Valor : TValorCampo::DataHoraZero();
    QString Texto = V.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (!SoData && V.time() != QTime(0, 0))
        Texto += V.time().toString(QStringLiteral(" HH:mm:ss"));
    return Texto;
}

inline QDateTime IniParaDataHora(const QString& Valor)
{
    if (Valor.isEmpty() || Valor == QLatin1String("0"))
        return TValorCampo::DataHoraZero();
    QString Texto = Valor;
    Texto.replace(QLatin1Char('-'), QLatin1Char('/'));
    return StrToDateTime(Texto);  // EConvertError when it is no date
}

inline double IniParaDecimal(const QString& Valor, double Padrao) { return StrToFloatDef(Valor.trimmed(), Padrao); }

// ---- Reading ---------------------------------------------------------------

class TLeitorIni {
public:
    explicit TLeitorIni(const TIniFile& Ini) : Ini(Ini) {}
    const TIniFile& Ini;

    // The value of the strongest name present; Existe false when none is.
    QString Valor(const QString& Secao, const QStringList& Nomes, const QString& Padrao, bool* Existe = nullptr) const
    {
        for (const QString& Nome : Nomes)
            if (Ini.ValueExists(Secao, Nome)) {
                if (Existe)
                    *Existe = true;
                return Ini.ReadString(Secao, Nome);
            }
        if (Existe)
            *Existe = false;
        return Padrao;
    }
    bool Dado(const QString& Secao, const QStringList& Nomes) const
    {
        for (const QString& Nome : Nomes)
            if (!Ini.ReadString(Secao, Nome).isEmpty())
                return true;
        return false;
    }
    int Inteiro(const QString& Secao, const QStringList& Nomes, int Padrao) const
    {
        return StrToIntDef(Valor(Secao, Nomes, QString::number(Padrao)), Padrao);
    }
    // An integer that must be one: raises EConvertError otherwise.
    int InteiroEstrito(const QString& Secao, const QStringList& Nomes, int Padrao) const
    {
        return StrToInt(Valor(Secao, Nomes, QString::number(Padrao)));
    }
    Currency Decimal(const QString& Secao, const QStringList& Nomes, double Padrao = 0) const
    {
        return Currency::FromDouble(IniParaDecimal(Valor(Secao, Nomes, QString()), Padrao));
    }
    QString Texto(const QString& Secao, const QStringList& Nomes, const QString& Padrao = QString()) const
    {
        return Valor(Secao, Nomes, Padrao);
    }
    // The code's value through the reverse routine (its first value when unknown).
    template <class E>
    E Codigo(const QString& Secao, const QStringList& Nomes, const QString& Padrao, E (*Conv)(bool&, const QString&)) const
    {
        bool ok = false;
        return Conv(ok, Valor(Secao, Nomes, Padrao));
    }
    // The first name when a section of that name exists, else the second.
    QString Nome(const QString& Primeiro, const QString& Outro) const
    {
        return Ini.SectionExists(Primeiro) ? Primeiro : Outro;
    }

    template <class G>
    void Le(const QString& Secao, G& Grupo, const QList<TLinhaIni<G>>& Linhas) const
    {
        for (const auto& L : Linhas) {
            if (L.Lidos.isEmpty())
                continue;
            if (L.DadoSo && !Dado(Secao, L.Lidos))
                continue;
            const QString V = Valor(Secao, L.Lidos, L.Padrao);
            std::visit(
                [&](auto Ptr) {
                    using T = std::remove_reference_t<decltype(Grupo.*Ptr)>;
                    if constexpr (std::is_same_v<T, QString>)
                        Grupo.*Ptr = V;
                    else if constexpr (std::is_same_v<T, int>)
                        Grupo.*Ptr = StrToIntDef(V, StrToIntDef(L.Padrao, 0));
                    else if constexpr (std::is_same_v<T, Currency>)
                        Grupo.*Ptr = Currency::FromDouble(IniParaDecimal(V, IniParaDecimal(L.Padrao, 0)));
                    else if constexpr (std::is_same_v<T, double>)
                        Grupo.*Ptr = IniParaDecimal(V, IniParaDecimal(L.Padrao, 0));
                    else
                        Grupo.*Ptr = IniParaDataHora(V);
                },
                L.Campo);
        }
    }
};

// ---- Writing ---------------------------------------------------------------

class TEscritorIni {
public:
    TIniFile Ini = TIniFile::DoTexto(QString());

    // A value never holds a line break: each CR LF, CR or LF becomes one blank.
    void Texto(const QString& Secao, const QString& Nome, QString Valor)
    {
        Valor.replace(QLatin1String("\r\n"), QLatin1String(" "));
        Valor.replace(QLatin1Char('\r'), QLatin1Char(' '));
        Valor.replace(QLatin1Char('\n'), QLatin1Char(' '));
        Ini.WriteString(Secao, Nome, Valor);
    }
    void Inteiro(const QString& Secao, const QString& Nome, int Valor) { Texto(Secao, Nome, QString::number(Valor)); }
    void Decimal(const QString& Secao, const QString& Nome, Currency Valor) { Texto(Secao, Nome, CurrToStr(Valor)); }
    void DataHora(const QString& Secao, const QString& Nome, const QDateTime& Valor, bool SoData = false)
    {
        Texto(Secao, Nome, DataHoraParaIni(Valor, SoData));
    }

    template <class G>
    void Escreve(const QString& Secao, const G& Grupo, const QList<TLinhaIni<G>>& Linhas)
    {
        for (const auto& L : Linhas) {
            if (!L.Escrito)
                continue;
            const QString Nome = QString::fromLatin1(L.Escrito);
            std::visit(
                [&](auto Ptr) {
                    using T = std::remove_cvref_t<decltype(Grupo.*Ptr)>;
                    if constexpr (std::is_same_v<T, QString>)
                        Texto(Secao, Nome, Grupo.*Ptr);
                    else if constexpr (std::is_same_v<T, int>)
                        Inteiro(Secao, Nome, Grupo.*Ptr);
                    else if constexpr (std::is_same_v<T, Currency>)
                        Decimal(Secao, Nome, Grupo.*Ptr);
                    else if constexpr (std::is_same_v<T, double>)
                        Texto(Secao, Nome, FloatToStr(Grupo.*Ptr));
                    else
                        DataHora(Secao, Nome, Grupo.*Ptr, L.SoData);
                },
                L.Campo);
        }
    }

    QString Resultado() const
    {
        QString Saida;
        for (const QString& Linha : Ini.GetStrings())
            if (!Linha.isEmpty())
                Saida += Linha + QLatin1String("\r\n");
        return Saida;
    }
};

// The groups after the items: totals, transport, billing, payments,
// additional information, export, purchase, cane, technical responsible.
void LeFinais(const TLeitorIni& R, TNFe& Nota);
void EscreveFinais(TEscritorIni& W, const TNFe& Nota);

// The item's detail sections between its product and its taxes (NVE, batches,
// import, export, returned goods, vehicle, medicines, weapons, fuel).
void LeDetalhes(const TLeitorIni& R, const QString& Num, const TNFe& Nota, TDetCollectionItem& Item);
void EscreveDetalhes(TEscritorIni& W, const QString& Num, const TNFe& Nota, const TDetCollectionItem& Item);
// The tax sections of the item numbered Num ("001").
void LeImpostos(const TLeitorIni& R, const QString& Num, TDetCollectionItem& Item);
void EscreveImpostos(TEscritorIni& W, const QString& Num, const TDetCollectionItem& Item);

}  // namespace NFeIni
