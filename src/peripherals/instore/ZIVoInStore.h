#pragma once

// TZIVoInStore: splits the EAN-13 code of a label printed by the shop's own weighing
// scales into product code, weight, total and check digit, by a mask of one character
// per label position ("C" code, "P" weight, "T" total, anything else marks nothing).

#include <QObject>
#include <QString>
#include <functional>

// Asks the owner for the unit price of a product code; PrecoUnitario comes in as 0.
using TZIVoPrecoUnitario = std::function<void(const QString& Codigo, double& PrecoUnitario)>;

class TZIVoInStore : public QObject {
    Q_OBJECT
public:
    explicit TZIVoInStore(QObject* AOwner = nullptr);

    // The characters of the mask before its first "C" (empty when it has none).
    QString Prefixo() const { return fPrefixo; }
    double Peso() const { return fPeso; }    // kilograms
    double Total() const { return fTotal; }  // currency units
    QString Codigo() const { return fCodigo; }
    QString DV() const { return fDV; }       // the label's last character

    // The mask: each field starts at the first occurrence of its letter and spans as
    // many positions as the letter occurs in the whole mask.
    QString Codificacao() const { return FCodificacao; }
    void SetCodificacao(const QString& Valor);

    TZIVoPrecoUnitario OnGetPrecoUnitario;

    // Clears Codigo and DV, Peso and Total to 0.
    void ZerarDados();
    // Splits a label. A mask or a label shorter than 13 characters, or a label that is
    // not a valid EAN-13 code, raises Exception and keeps the previous results. With a
    // unit price from OnGetPrecoUnitario, Total is computed from Peso and then Peso
    // from Total. Nothing is rounded.
    void Desmembrar(const QString& pCodigoEtiqueta);

private:
    QString fPrefixo;
    double fPeso = 0;
    double fTotal = 0;
    QString fCodigo;
    QString fDV;
    QString FCodificacao;
};
