#include "ResolucaoController.h"

#include "RegistroCarga.h"

bool TResolucaoController::ConsultaIdResolucao(int Id)
{
    return ConsultaIdTabela(QStringLiteral("ECF_RESOLUCAO"), Id);
}

bool TResolucaoController::GravaCargaResolucao(const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = QStringLiteral("ECF_RESOLUCAO");
    registro.Colunas = QStringList{"ID", "RESOLUCAO_TELA", "LARGURA", "ALTURA", "IMAGEM_TELA", "IMAGEM_MENUP", "IMAGEM_MENU",
                                   "IMAGEM_SUBMENU", "HOTTRACK_COLOR", "ITEM_STYLE_FONT_NAME", "ITEM_STYLE_FONT_COLOR",
                                   "ITEM_SEL_STYLE_COLOR", "LABEL_TOTAL_GERAL_FONT_COLOR", "ITEM_STYLE_FONT_STYLE",
                                   "EDITS_COLOR", "EDITS_FONT_COLOR", "EDITS_DISABLED_COLOR", "EDITS_FONT_NAME",
                                   "EDITS_FONT_STYLE"};
    registro.ConsultaId = &TResolucaoController::ConsultaIdResolucao;
    return GravaRegistroCarga(registro, vTupla);
}
