/*
 * Writes invoices and their items in two passes over the same tree, with no sorting, so the order
 * in which records were added is the order in the file. TipoDocumento formats the last field of
 * both line types.
 */
#include "ZIVoPAF_J_Class.h"

#include "ZIVoTXTUtils.h"

#include <QVariant>

void TPAF_J::LimpaRegistros() { RegistroJ1.Clear(); }

// The filler carries the record's validity: "65" is cut to "6", which a record that is not valid
// writes as "?6".
QString TPAF_J::TipoDocumento(const QString& TIPO_DOC, bool Valido)
{
    return LFill(TIPO_DOC.left(1), 2, false, IfThenChar(Valido, u'0', u'?'));
}

void TPAF_J::WriteRegistroJ1()
{
    for (int i = 0; i < RegistroJ1.Count(); ++i) {
        const TRegistroJ1& r = RegistroJ1.Items(i);
        Check(CheckCNPJ(r.CNPJ), QStringLiteral("(J1) ESTABELECIMENTO: O CNPJ \"%s\" digitado é inválido!"), {r.CNPJ});
        Linha({L(QStringLiteral("J1")), Z(r.CNPJ, 14), D8(r.DATA_EMISSAO), N(r.SUBTOTAL, 14, 2), N(r.DESC_SUBTOTAL, 13, 2),
               A(r.INDICADOR_DESC, 1), N(r.ACRES_SUBTOTAL, 13, 2), A(r.INDICADOR_ACRES, 1), N(r.VALOR_LIQUIDO, 14, 2),
               A(r.INDICADOR_CANC, 1), N(r.VAL_CANC_ACRES, 13, 2), A(r.ORDEM_APLIC_DES_ACRES, 1), A(r.NOME_CLIENTE, 40),
               Z(r.CPFCNPJ_CLIENTE, 14), Z(r.NUMERO_NOTA, 10), A(r.SERIE_NOTA, 3), Z(r.CHAVE_NF, 44),
               TipoDocumento(r.TIPO_DOC, r.RegistroValido)});
    }
    // A second pass keeps all J1 lines ahead of the first J2. Two invoices with two items and one
    // item give J1, J1, J2, J2, J2; nesting this loop in the first would mix them.
    for (int i = 0; i < RegistroJ1.Count(); ++i) {
        const TRegistroJ2List& itens = RegistroJ1.Items(i).RegistroJ2;
        for (int j = 0; j < itens.Count(); ++j) {
            const TRegistroJ2& r = itens.Items(j);
            Linha({L(QStringLiteral("J2")), Z(r.CNPJ, 14), D8(r.DATA_EMISSAO), Z(r.NUMERO_ITEM, 3), A(r.CODIGO_PRODUTO, 14),
                   A(r.DESCRICAO, 100), N(r.QUANTIDADE, 7, 2), A(r.UNIDADE, 3), N(r.VALOR_UNITARIO, 8, 2),
                   N(r.DESCONTO_ITEM, 8, 2), N(r.ACRESCIMO_ITEM, 8, 2), N(r.VALOR_LIQUIDO, 14, 2), A(r.TOTALIZADOR_PARCIAL, 7),
                   A(r.CASAS_DECIMAIS_QTDE, 1), A(r.CASAS_DECIMAIS_VAL_UNIT, 1), Z(r.NUMERO_NOTA, 10), A(r.SERIE_NOTA, 3),
                   Z(r.CHAVE_NF, 44), TipoDocumento(r.TIPO_DOC, r.RegistroValido)});
        }
    }
}
