-- Pictures (JPEG) of the products and of their groups on the touch-screen order entry.
ALTER TABLE TBPRODUTO ADD IMAGEM BLOB SUB_TYPE 0;
ALTER TABLE TBGRUPOS ADD IMAGEM BLOB SUB_TYPE 0;
