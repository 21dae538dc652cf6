#pragma once

#include "ZIVoCHQClass.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TZIVoDevice;
class TZIVoECF;

// The kinds of cheque printer.
enum TZIVoCHQModelo {
    chqNenhuma,
    chqImpressoraECF,
    chqImpressoraComum,
    chqBematech,
    chqChronos,
    chqSchalter,
    chqPerto,
    chqSotomaq,
    chqUrano,
    chqElgin
};

// The name of the model value ("chqBematech").
QString NomeModeloCHQ(TZIVoCHQModelo Modelo);

// Creates the driver of a model for its component.
using TZIVoCHQFabricaDriver = std::function<TZIVoCHQClass*(TZIVoCHQ* Dono)>;
// Registers a driver in place of the model's own (an empty one removes it; tests
// register recording drivers); chqNenhuma always has the base TZIVoCHQClass. The
// answer is the registered driver, else the model's own; a value outside the models
// has none and is refused by the component.
void RegistraDriverCHQ(TZIVoCHQModelo Modelo, TZIVoCHQFabricaDriver Fabrica);
TZIVoCHQFabricaDriver FabricaDriverCHQ(TZIVoCHQModelo Modelo);

// The cheque printer: fills the front of a bank cheque (bank, amount, payee, place and
// date) and prints text on its back, through the driver of its Modelo. It owns its
// port (Device: "COM1", time-out 1 s), the driver and the table of bank layouts. The
// cheque fields live in the driver and go over to the next one when the model changes.
// The printing operations and ChequePronto run with the port open and leave the
// component as active as they found it, also when the driver raises.
class TZIVoCHQ : public QObject {
    Q_OBJECT
public:
    explicit TZIVoCHQ(QObject* Owner = nullptr);
    // Deactivates (closing the port), then frees the driver, the port and the layouts.
    ~TZIVoCHQ() override;

    // Changing the model: refused while active ("Não é possível mudar o Modelo com
    // ZIVoCHQ Ativo") and for a model without a driver (nothing changes then); the
    // new driver takes PaginaDeCodigo, the stored bytes of Cidade, Favorecido and
    // Observacao, and Banco, Valor and Data. chqImpressoraECF empties Porta; any other
    // model drops the ECF link.
    TZIVoCHQModelo Modelo() const { return fsModelo; }
    void SetModelo(TZIVoCHQModelo Valor);
    // The port's name; always empty while the model is chqImpressoraECF.
    QString Porta() const;
    void SetPorta(const QString& Valor);

    // The cheque fields, as in the driver (TZIVoCHQClass).
    quint16 PaginaDeCodigo() const { return fsCHQ->PaginaDeCodigo(); }
    void SetPaginaDeCodigo(quint16 Valor) { fsCHQ->SetPaginaDeCodigo(Valor); }
    QString Banco() const { return fsCHQ->Banco(); }
    void SetBanco(const QString& Valor) { fsCHQ->SetBanco(Valor); }
    double Valor() const { return fsCHQ->Valor(); }
    void SetValor(double Valor) { fsCHQ->SetValor(Valor); }
    QDateTime Data() const { return fsCHQ->Data(); }
    void SetData(const QDateTime& Valor) { fsCHQ->SetData(Valor); }
    QByteArray Cidade() const { return fsCHQ->Cidade(); }
    void SetCidade(const QString& Valor) { fsCHQ->SetCidade(Valor); }
    QByteArray Favorecido() const { return fsCHQ->Favorecido(); }
    void SetFavorecido(const QString& Valor) { fsCHQ->SetFavorecido(Valor); }
    QByteArray Observacao() const { return fsCHQ->Observacao(); }
    void SetObservacao(const QString& Valor) { fsCHQ->SetObservacao(Valor); }
    QDateTime BomPara() const { return fsCHQ->BomPara(); }
    void SetBomPara(const QDateTime& Valor) { fsCHQ->SetBomPara(Valor); }
    QString CMC7() const { return fsCHQ->CMC7(); }
    QString ModeloStr() const { return fsCHQ->ModeloStr(); }

    // The layout file of ModelosCheque.
    QString ArquivoBemaFiINI() const { return fsModelosCheque->ArquivoBemaFiINI(); }
    void SetArquivoBemaFiINI(const QString& Valor) { fsModelosCheque->SetArquivoBemaFiINI(Valor); }

    TZIVoDevice* Device() const { return fsDevice.get(); }
    TZIVoCHQModelos* ModelosCheque() const { return fsModelosCheque.get(); }
    TZIVoCHQClass* CHQ() const { return fsCHQ.get(); }

    // The fiscal printer that prints the cheques of chqImpressoraECF (not owned).
    // Linking one switches the model to chqImpressoraECF; the link goes when that
    // printer is destroyed.
    TZIVoECF* ECF() const { return fsECF; }
    void SetECF(TZIVoECF* Valor);

    bool Ativo() const { return fsAtivo; }
    void SetAtivo(bool Valor) { Valor ? Ativar() : Desativar(); }
    // Nothing when active; Exception "Modelo não definido" for chqNenhuma; else the
    // driver's Ativar.
    void Ativar();
    void Desativar();

    // Whether a cheque is in place, asked of the driver with the port open.
    bool ChequePronto();
    void ImprimirCheque();
    void ImprimirLinha(const QString& AString);
    virtual void ImprimirVerso(const QStringList& AStringList);
    void TravarCheque();
    void DestravarCheque();

private:
    // Runs the driver's operation with the component active, then puts the activation back.
    template <class F>
    auto ComPortaAberta(F Operacao) -> decltype(Operacao());
    void EcfDestruido();

    std::unique_ptr<TZIVoDevice> fsDevice;
    bool fsAtivo = false;
    TZIVoCHQModelo fsModelo = chqNenhuma;
    std::unique_ptr<TZIVoCHQModelos> fsModelosCheque;
    std::unique_ptr<TZIVoCHQClass> fsCHQ;
    TZIVoECF* fsECF = nullptr;
    QMetaObject::Connection fsLigacaoECF;
};
