-- The fiscal files read a period's coupons by day and each coupon's items: without
-- these every day (and every coupon) would read all the items ever sold.
CREATE INDEX ECF_VENDA_CABECALHO_DATA ON ECF_VENDA_CABECALHO (DATA_VENDA);
CREATE INDEX ECF_VENDA_DETALHE_CABECALHO ON ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO);
