#pragma once

// Helpers shared by the virtual printer's files: the '|' records of its state file and
// receipt, their INI sections, and the item messages.

#include "Decimal.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Textos.h"

#include <QString>
#include <QStringList>

namespace ZIVoECFVirtualInterno {
// The fields of a record's text: the text cut at each "|", a "|" at the end closing the
// last field rather than starting an empty one.
inline QStringList Campos(const QString& Texto)
{
    QStringList c = Texto.split(u'|');
    if (Texto.endsWith(u'|'))
        c.removeLast();
    return c;
}

// A text field: '%', '|', CR and LF written as "%25", "%7C", "%0D" and "%0A", so that a
// description or note holding them reads back whole and cannot cut the record or the
// state file's line. TextoDoCampo reads such a field back.
inline QString Campo(const QString& Valor)
{
    QString t = Valor;
    t.replace(u'%', QLatin1String("%25")).replace(u'|', QLatin1String("%7C"));
    t.replace(u'\r', QLatin1String("%0D")).replace(u'\n', QLatin1String("%0A"));
    return t + u'|';
}
inline QString TextoDoCampo(const QString& Campo)
{
    QString t;
    t.reserve(Campo.size());
    for (qsizetype i = 0; i < Campo.size(); ++i) {
        const QStringView codigo = QStringView(Campo).mid(i, 3);
        if (codigo == QLatin1String("%25") || codigo == QLatin1String("%7C") || codigo == QLatin1String("%0D") ||
            codigo == QLatin1String("%0A")) {
            t += QChar(codigo.mid(1).toString().toInt(nullptr, 16));
            i += 2;
        } else {
            t += Campo.at(i);
        }
    }
    return t;
}
inline QString Campo(int Valor) { return QString::number(Valor) + u'|'; }
inline QString Campo(double Valor) { return FloatToStr(Valor) + u'|'; }

// The key of the record at Posicao (from 0): at least Digitos digits, more when needed.
inline QString Chave(int Posicao, int Digitos) { return ZerosEsquerdaMinimo(Posicao, Digitos); }

// What ReadString gives for a missing key, so that a list ends at its first gap.
inline const QString Fim = QStringLiteral("*FIM*");

// Reads the records of Secao, keys of Digitos digits from "0...0", up to the first missing
// key; each line goes to Novo.
template <class TNovo>
void LeRegistros(const TIniFile& Ini, const QString& Secao, int Digitos, TNovo Novo)
{
    for (int i = 0;; ++i) {
        const QString linha = Ini.ReadString(Secao, Chave(i, Digitos), Fim);
        if (linha == Fim)
            return;
        Novo(linha);
    }
}

// Writes the AsString lines of Lista to Secao, keys of Digitos digits; nothing for none.
template <class TLista>
void GravaRegistros(TIniFile& Ini, const QString& Secao, int Digitos, const TLista* Lista)
{
    if (!Lista)
        return;
    int i = 0;
    for (const auto* registro : *Lista)
        Ini.WriteString(Secao, Chave(i++, Digitos), registro->AsString());
}

inline QString MsgItem(int NumItem, const char* Final)
{
    return QStringLiteral("Item (") + ZerosEsquerdaMinimo(NumItem, 3) + QString::fromUtf8(Final);
}

inline const QString Variaveis = QStringLiteral("Variaveis");
}  // namespace ZIVoECFVirtualInterno
