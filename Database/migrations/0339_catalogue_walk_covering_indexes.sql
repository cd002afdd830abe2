-- The first page's walk answers its commonest tests from the indexes it reads (SQLite).
--
-- The walk reads the descriptions in page order and, for each, first looks for a price of its part that
-- meets the search's conditions. With the language in the description index, a description in another
-- language is passed over without reading its row; with the commodity position, price catalogue and
-- currency in the part's price index, a part outside a commodity range is passed over, and the chosen
-- currency found, without reading a price row. A search of a top-level commodity walks thousands of
-- descriptions to find its page. PostgreSQL keeps its indexes, well within its yardstick there.

-- @sqlite
DROP INDEX ixCat_PartDesc_ShortDesc;
CREATE INDEX ixCat_PartDesc_ShortDesc ON Cat_PartDesc (ShortDesc, PartID, LangCode);
DROP INDEX ixCat_Price_PartID;
CREATE INDEX ixCat_Price_PartID ON Cat_Price (PartID, LNum, PriceCatalogID, CurrencyCode);
