#pragma once

#include <QObject>
#include <QString>

// extPadrao: the words, the currency word, then the cents in words.
// extDolar: the currency word first, then the words and the cents as "nn/100".
enum TZIVoExtensoFormato { extPadrao, extDolar };

// An amount of money in Portuguese words, as a cheque writes it (1200.50: "Hum Mil e
// Duzentos Reais e Cinquenta Centavos"), up to 999,999,999,999.99. Assigning Valor
// converts; Texto holds the words of the last conversion.
class TZIVoExtenso : public QObject {
    Q_OBJECT
public:
    explicit TZIVoExtenso(QObject* Owner = nullptr);

    // Currency and cent words: for exactly one unit / any other number. Changing them
    // does not convert again.
    QString StrMoeda() const { return fsMoeda; }
    void SetStrMoeda(const QString& Valor) { fsMoeda = Valor; }
    QString StrMoedas() const { return fsMoedas; }
    void SetStrMoedas(const QString& Valor) { fsMoedas = Valor; }
    QString StrCentavo() const { return fsCentavo; }
    void SetStrCentavo(const QString& Valor) { fsCentavo = Valor; }
    QString StrCentavos() const { return fsCentavos; }
    void SetStrCentavos(const QString& Valor) { fsCentavos = Valor; }

    // The amount of the last conversion, rounded to two decimals (0 after a change of
    // Formato or ZeroAEsquerda). Assigning the same amount again does nothing, except
    // right after creation or such a change. Raises Exception "Valor acima do
    // permitido" above 999999999999.99 and "Valor negativo não permitido" below 0,
    // keeping Valor and Texto.
    double Valor() const { return fsValor; }
    void SetValor(double AValue);
    QString Texto() const { return fsTexto; }

    // "Zero" for an integer part of zero (default true).
    bool ZeroAEsquerda() const { return fsZeroAEsquerda; }
    void SetZeroAEsquerda(bool Valor);
    TZIVoExtensoFormato Formato() const { return fsFormato; }
    void SetFormato(TZIVoExtensoFormato Valor);

    // Sets Formato, then Valor, and answers Texto.
    QString ValorToTexto(double AValor, TZIVoExtensoFormato AFormato);

    // The words of a group of three digits "CDU" ("115": "Cento e Quinze"; "000": empty).
    static QString GrupoPorExtenso(const QString& Grupo);

private:
    QString fsMoeda = QStringLiteral("Real");
    QString fsMoedas = QStringLiteral("Reais");
    QString fsCentavos = QStringLiteral("Centavos");
    QString fsCentavo = QStringLiteral("Centavo");
    double fsValor = 0;
    QString fsTexto;
    bool fsZeroAEsquerda = true;
    TZIVoExtensoFormato fsFormato = extPadrao;
    // The next assignment converts whatever the amount.
    bool fsConverteSempre = true;
};
