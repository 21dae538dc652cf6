#pragma once

// The Banese client: a one-line question file with a command code, a status file that
// acknowledges it and an answer file whose first line holds the return code (characters
// 19 and 20) and the manager's text or the whole receipt (from character 25). Each
// approved answer becomes a response; the manager offers no undo.

#include "ZIVoTEFDProprio.h"

#include <functional>

// Asks which administrative function to run (1 reprint, 2, 3 movement); comes in as -1.
using TZIVoTEFDBaneseObtemInformacao = std::function<void(int& ItemSelecionado)>;

class TZIVoTEFDBanese : public TZIVoTEFDClassProprio {
public:
    explicit TZIVoTEFDBanese(QObject* AOwner);

    // Copy of the last approved answer of a sale or function 2 (reprints and responses).
    QString ArqRespBkp() const { return fArqRespBkp; }
    void SetArqRespBkp(const QString& Valor) { fArqRespBkp = Valor.trimmed(); }
    // Copy of the last answer of function 3.
    QString ArqRespMovBkp() const { return fArqRespMovBkp; }
    void SetArqRespMovBkp(const QString& Valor) { fArqRespMovBkp = Valor; }
    TZIVoTEFDBaneseObtemInformacao OnObtemInformacao;

    void AtivarGP() override;

    using TZIVoTEFDClassProprio::CNF;
    // Sends the confirmation question "CF0000TTTT00".
    void CNF(const QString& Rede, const QString& NSU, const QString& Finalizacao,
             const QString& DocumentoVinculado = QString()) override;

    // The first line of an answer from its 25th character, in receipt lines of 40.
    static QStringList LinhasComprovante(const QStringList& Resposta);

protected:
    bool ExecutarTransacao(const QString& Operacao, const QString& DocumentoVinculado, double Valor) override;
    TZIVoTEFDResp* NovaRespostaPendente() const override { return new TZIVoTEFDRespBanese; }

private:
    bool EnviarPergunta(int Funcao, double Valor);
    bool AguardarResposta(int Funcao);
    void EnviarConfirmacao();

    QString fArqRespBkp, fArqRespMovBkp;
};
