// Opens an album's web book from file:// in a real headless browser (Debian's chromium over the
// DevTools protocol, firefox-esr over WebDriver BiDi) and checks it as a user would see it.
// Usage: node web_book_check.mjs BROWSER ALBUM_DIR EXPECT_JSON
//   EXPECT_JSON: {"firstPagePng", "lastPagePng": the program's pages; "pageHeight",
//                 "photoCount", "staticElements": elements of the page's body;
//                 "rightPhotoName", "hostilePhotoName": the first page's photos}
// Prints one line per check; exits 1 on the first failure.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';

const [browserName, albumDir, expectFile] = process.argv.slice(2);
const expect = JSON.parse(fs.readFileSync(expectFile, 'utf8'));
const albumUrl = pathToFileURL(path.resolve(albumDir)).href + '/';
const pageHeight = expect.pageHeight;

function fail(message) {
    console.error(`FAIL [${browserName}]: ${message}`);
    process.exit(1);
}
function pass(message) {
    console.log(`ok [${browserName}]: ${message}`);
}

function launchOptions() {
    if (browserName === 'chromium')
        return {
            browser: 'chrome',
            executablePath: '/usr/bin/chromium',
            headless: true,
            args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run',
                '--disable-quic', '--proxy-server=http://127.0.0.1:9', '--hide-scrollbars',
                '--force-color-profile=srgb', '--font-render-hinting=none'],
        };
    return {
        browser: 'firefox',
        executablePath: '/usr/bin/firefox-esr',
        headless: true,
        extraPrefsFirefox: {
            'network.proxy.type': 1, 'network.proxy.http': '127.0.0.1',
            'network.proxy.http_port': 9, 'network.proxy.ssl': '127.0.0.1',
            'network.proxy.ssl_port': 9, 'network.proxy.allow_hijacking_localhost': true,
            'gfx.color_management.mode': 0,
        },
    };
}

// Mean difference per channel and the share of pixels off by more than 48 in some channel,
// over the rows both pictures have.
function compare(actualPng, expectedPng, rows) {
    const a = PNG.sync.read(actualPng);
    const b = PNG.sync.read(expectedPng);
    if (a.width !== b.width)
        fail(`screenshot ${a.width} wide, the program's page ${b.width}`);
    let total = 0, far = 0;
    const height = Math.min(rows, a.height, b.height);
    for (let y = 0; y < height; ++y)
        for (let x = 0; x < a.width; ++x) {
            const ia = (y * a.width + x) * 4, ib = (y * b.width + x) * 4;
            let worst = 0;
            for (let c = 0; c < 3; ++c) {
                const d = Math.abs(a.data[ia + c] - b.data[ib + c]);
                total += d;
                worst = Math.max(worst, d);
            }
            if (worst > 48)
                ++far;
        }
    const pixels = height * a.width;
    return { mean: total / (pixels * 3), farShare: far / pixels };
}

function expectSamePage(shot, expectedFile, what) {
    const { mean, farShare } = compare(shot, fs.readFileSync(expectedFile), pageHeight);
    if (!(mean < 2.5 && farShare < 0.005))
        fail(`${what} differs from the program's page: mean ${mean.toFixed(2)}, ` +
            `${(farShare * 100).toFixed(3)} % of pixels far off`);
    pass(`${what} equals the program's page (mean ${mean.toFixed(2)}, ` +
        `${(farShare * 100).toFixed(3)} % far off)`);
}

async function pageShot(page) {
    return Buffer.from(await page.screenshot({ type: 'png', clip: { x: 0, y: 0, width: 1920, height: pageHeight } }));
}

async function waitPageLoaded(page) {
    await page.waitForFunction(() => {
        const image = document.getElementById('page');
        return !image.hidden && image.complete && image.naturalWidth > 0;
    }, { timeout: 15000 });
}

async function state(page) {
    return page.evaluate(() => ({
        status: document.getElementById('status').textContent,
        source: document.getElementById('page').currentSrc,
        enlarged: !document.getElementById('enlarged').hidden,
        photo: document.getElementById('photo').currentSrc,
        photoWidth: document.getElementById('photo').naturalWidth,
        slidePressed: document.getElementById('slide').getAttribute('aria-pressed'),
        nextDisabled: document.getElementById('next').disabled,
    }));
}

function statusFor(pageNumber) {
    const pages = Math.floor((expect.photoCount + 1) / 2);
    return ` Количество фоток: ${expect.photoCount}; страница ${pageNumber} из ${pages} `;
}

async function expectStatus(page, pageNumber, what) {
    await page.waitForFunction((want) => document.getElementById('status').textContent === want,
        { timeout: 5000 }, statusFor(pageNumber)).catch(async () => {
        fail(`${what}: status reads "${(await state(page)).status}", expected page ${pageNumber}`);
    });
    await waitPageLoaded(page);
    pass(`${what}: page ${pageNumber}`);
}

const browser = await puppeteer.launch(launchOptions());
const version = await browser.version();
console.log(`browser: ${version}`);
try {
    const page = await browser.newPage();
    const requests = [];
    const problems = [];
    page.on('request', (request) => requests.push(request.url()));
    page.on('console', (message) => {
        if (message.type() === 'error')
            problems.push(`console ${message.type()}: ${message.text()}`);
    });
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    await page.setViewport({ width: 1920, height: 1080, deviceScaleFactor: 1,
        hasTouch: browserName === 'chromium' });
    await page.goto(albumUrl + 'index.html', { waitUntil: 'load' });
    await waitPageLoaded(page);

    // The first page: the program's own page, hostile caption and name included.
    let now = await state(page);
    if (now.status !== statusFor(1))
        fail(`status reads "${now.status}"`);
    if (!now.source.endsWith('.jpg') || now.source.endsWith('@2x.jpg'))
        fail(`a 1x screen shows ${now.source}`);
    expectSamePage(await pageShot(page), expect.firstPagePng, 'first page');
    const sizes = await page.$eval('#sizes', (e) => e.textContent);
    if (!/^ Размер файлов: [0-9\s.,\u00a0\u202f]+ Mb $/.test(sizes))
        fail(`album size reads "${sizes}"`);
    pass('status and album size texts');

    // Keys, as in the program.
    await page.keyboard.press('ArrowRight');
    await expectStatus(page, 2, 'Right');
    await page.keyboard.press('End');
    await expectStatus(page, Math.floor((expect.photoCount + 1) / 2), 'End');
    expectSamePage(await pageShot(page), expect.lastPagePng, 'last page');
    await page.keyboard.press('Home');
    await expectStatus(page, 1, 'Home');
    await page.keyboard.press('ArrowLeft');
    await expectStatus(page, 1, 'Left on the first page');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowLeft');
    await expectStatus(page, 1, 'Right then Left');

    // The slide show from the last page goes to the first after five seconds; the page keys
    // do nothing meanwhile.
    await page.keyboard.press('End');
    await expectStatus(page, Math.floor((expect.photoCount + 1) / 2), 'End before the show');
    await page.keyboard.press(' ');
    now = await state(page);
    if (now.slidePressed !== 'true' || !now.nextDisabled)
        fail('Space did not start the slide show');
    await page.keyboard.press('Home');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    if ((await state(page)).status !== statusFor(Math.floor((expect.photoCount + 1) / 2)))
        fail('Home turned a page during the slide show');
    await expectStatus(page, 1, 'slide show tick after the last page');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press(' ');
    now = await state(page);
    if (now.slidePressed !== 'false' || now.status !== statusFor(1))
        fail('Space did not stop the slide show on the page shown');
    pass('Space starts and stops the slide show');

    // Ctrl+Right: the right photo enlarged; Esc closes it.
    await page.keyboard.down('Control');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => {
        const photo = document.getElementById('photo');
        return !document.getElementById('enlarged').hidden && photo.complete && photo.naturalWidth > 0;
    }, { timeout: 10000 }).catch(() => fail('Ctrl+Right did not show the right photo'));
    now = await state(page);
    if (!decodeURIComponent(now.photo).endsWith('/pic/' + expect.rightPhotoName))
        fail(`Ctrl+Right shows ${now.photo}`);
    pass('Ctrl+Right enlarges the right photo');
    await page.keyboard.press('Escape');
    if ((await state(page)).enlarged)
        fail('Esc did not close the enlarged photo');
    pass('Esc closes it');

    // A double click on the left half enlarges the left photo: the one with the hostile name.
    await page.mouse.click(480, 500, { count: 2 });
    await page.waitForFunction(() => {
        const photo = document.getElementById('photo');
        return !document.getElementById('enlarged').hidden && photo.complete && photo.naturalWidth > 0;
    }, { timeout: 10000 }).catch(() => fail('a double click did not show the left photo'));
    now = await state(page);
    if (!decodeURIComponent(now.photo).endsWith('/pic/' + expect.hostilePhotoName))
        fail(`the left photo shows ${now.photo}, expected …/pic/${expect.hostilePhotoName}`);
    await page.keyboard.press('Enter');
    if ((await state(page)).enlarged)
        fail('Enter did not close the enlarged photo');
    pass('a double click enlarges the photo with the hostile name; Enter closes it');

    // A swipe to the left turns to the next page (touch events: Chromium).
    if (browserName === 'chromium') {
        await page.touchscreen.touchStart(1400, 500);
        await page.touchscreen.touchMove(1000, 510);
        await page.touchscreen.touchMove(600, 520);
        await page.touchscreen.touchEnd();
        await expectStatus(page, 2, 'swipe to the left');
        await page.touchscreen.touchStart(600, 500);
        await page.touchscreen.touchMove(1400, 500);
        await page.touchscreen.touchEnd();
        await expectStatus(page, 1, 'swipe to the right');
    }

    // Names and captions are data: nothing was added to the document.
    const integrity = await page.evaluate(() => ({
        elements: document.querySelectorAll('body *').length,
        pwned: window.pwned === undefined ? null : String(window.pwned),
        title: document.title,
    }));
    if (integrity.elements !== expect.staticElements || integrity.pwned !== null ||
        integrity.title !== 'Фотоальбом')
        fail(`the document changed: ${JSON.stringify(integrity)}`);
    pass('hostile names and captions did not change the page');

    // A 2x screen gets the sharp pages.
    const sharp = await browser.newPage();
    sharp.on('request', (request) => requests.push(request.url()));
    sharp.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    await sharp.setViewport({ width: 1920, height: 1080, deviceScaleFactor: 2 });
    await sharp.goto(albumUrl + 'index.html', { waitUntil: 'load' });
    await waitPageLoaded(sharp);
    const sharpState = await sharp.evaluate(() => {
        const image = document.getElementById('page');
        return { source: image.currentSrc, width: image.naturalWidth, ratio: window.devicePixelRatio };
    });
    // naturalWidth is density-corrected in some engines (1920 for the 3840-pixel image).
    if (!sharpState.source.endsWith('@2x.jpg') || sharpState.ratio !== 2)
        fail(`at ratio ${sharpState.ratio} the page is ${sharpState.source}`);
    pass(`device pixel ratio ${sharpState.ratio} gets the sharp page ${sharpState.source.split('/').pop()}`);

    // Nothing left the album folder; nothing complained. Firefox reports no network events for
    // file:// pages, so the documents' own record of what they loaded counts as well.
    for (const opened of [page, sharp])
        requests.push(...await opened.evaluate(() => [
            document.URL,
            ...performance.getEntriesByType('resource').map((entry) => entry.name),
            ...[...document.querySelectorAll('[src], [href]')].map((e) => e.src || e.href),
        ]));
    const outside = requests.filter((url) => !url.startsWith(albumUrl) && !url.startsWith('data:'));
    if (outside.length > 0)
        fail(`requests outside the album folder: ${outside.join(', ')}`);
    pass(`${requests.length} requests, all inside the album folder`);
    if (problems.length > 0)
        fail(problems.join('; '));
    pass('no console error');
} finally {
    await browser.close();
}
