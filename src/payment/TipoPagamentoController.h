#pragma once

#include "TipoPagamentoVO.h"

#include <QList>
#include <QString>
#include <optional>

// The payment types (ECF_TIPO_PAGAMENTO) on FDataModule->Conexao(); none on failure.
class TTipoPagamentoController {
public:
    // The type with that ID; an object with Id 0 and empty texts when there is none.
    static std::optional<TTipoPagamentoVO> ConsultaPeloID(int pId);
    // Every type ordered by DESCRICAO.
    static std::optional<QList<TTipoPagamentoVO>> TabelaTipoPagamento();
    // The type whose DESCRICAO is exactly the text; none when there is none.
    static std::optional<TTipoPagamentoVO> ConsultaPelaDescricao(const QString& pDescricao);
};
