#pragma once

#include <QString>

// A unit of measure of UNIDADE_PRODUTO; PodeFracionar "S" when a fraction can be sold.
struct TUnidadeProdutoVO {
    int Id = 0;
    QString Nome;
    QString Descricao;
    QString PodeFracionar;
};
